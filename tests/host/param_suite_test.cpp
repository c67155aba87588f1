/*
 * Exercises the host's parameter suite: defining parameters, finding them, reading and setting
 * values, undo steps, keys and the refusal of bad handles. The fixture defines its parameters on
 * the descriptor, sets a few of their properties and then makes an instance, whose parameters hold
 * the values the tests change. Reads and writes go through variadic calls, so the arguments have
 * to match the kind of the parameter. The property suite is used beside it to set ranges and
 * defaults and to look at what the host reports.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ofx/api/ofx_param.h"
#include "suite_fixture.h"

namespace velotone::testing {
namespace {

// A descriptor with one parameter of each kind the host holds, and an
// instance made from it.
struct ParamSuite : ::testing::Test, SuiteFixture {
    // The properties are set on the descriptor before instantiate(), since the instance takes its
    // starting value and range from there. "number" gets the range -1 to 1 with the default 0.5,
    // and "flag" is barred from animating; later tests rely on both.
    ParamSuite() {
        for (const auto& [type, name] : kParams) {
            OfxPropertySetHandle param_props = nullptr;
            EXPECT_EQ(params.paramDefine(descriptor.params().handle(), type, name, &param_props), kOfxStatOK) << name;
        }
        OfxPropertySetHandle number = descriptor.params().find("number")->properties().handle();
        props.propSetDouble(number, kOfxParamPropMin, 0, -1.0);
        props.propSetDouble(number, kOfxParamPropMax, 0, 1.0);
        props.propSetDouble(number, kOfxParamPropDefault, 0, 0.5);
        props.propSetInt(descriptor.params().find("flag")->properties().handle(), kOfxParamPropAnimates, 0, 0);
        instantiate();
    }

    // Finds a parameter of the instance, not the descriptor's one of the same name, which holds no
    // value. A failed lookup marks the test failed and names the parameter, but the test goes on.
    OfxParamHandle handle(const char* name) {
        OfxParamHandle param = nullptr;
        EXPECT_EQ(params.paramGetHandle(instance->params().handle(), name, &param, nullptr), kOfxStatOK) << name;
        return param;
    }

    // Type first, then name, in the order paramDefine takes them. The tests look parameters up by
    // these names, and some of them expect a certain kind behind the name, so a change here has to
    // be followed there.
    static constexpr std::pair<const char*, const char*> kParams[] = {
        {kOfxParamTypeDouble, "number"}, {kOfxParamTypeDouble2D, "point"},    {kOfxParamTypeInteger, "count"},
        {kOfxParamTypeBoolean, "flag"},  {kOfxParamTypeChoice, "choice"},     {kOfxParamTypeStrChoice, "pick"},
        {kOfxParamTypeString, "text"},   {kOfxParamTypePushButton, "button"}, {kOfxParamTypeGroup, "group"},
        {kOfxParamTypePage, "page"},
    };
};

TEST_F(ParamSuite, DefineAnswersWithTheStandardsStatuses) {
    OfxPropertySetHandle out = nullptr;
    const OfxParamSetHandle described = descriptor.params().handle();
    // Each row after the first departs from a good call in one respect. A name counts as taken
    // even when the type differs: "number" is a double and is asked for as an integer. A type the
    // standard knows but the host does not hold is unsupported, while an invented one is unknown.
    // The live effect handle cast to a parameter set is refused just as null is.
    const struct {
        OfxParamSetHandle set;
        const char* type;
        const char* name;
        OfxStatus expected;
    } cases[] = {
        {described, kOfxParamTypeDouble, "another", kOfxStatOK},
        {described, kOfxParamTypeInteger, "number", kOfxStatErrExists},
        {described, kOfxParamTypeRGBA, "colour", kOfxStatErrUnsupported},
        {described, "OfxParamTypeNoSuchThing", "thing", kOfxStatErrUnknown},
        {described, kOfxParamTypeDouble, nullptr, kOfxStatErrValue},
        {instance->params().handle(), kOfxParamTypeDouble, "late", kOfxStatErrUnsupported},
        {reinterpret_cast<OfxParamSetHandle>(descriptor.handle()), kOfxParamTypeDouble, "x", kOfxStatErrBadHandle},
        {nullptr, kOfxParamTypeDouble, "x", kOfxStatErrBadHandle},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(params.paramDefine(each.set, each.type, each.name, &out), each.expected)
            << each.type << " " << (each.name ? each.name : "(null)");
    }
}

TEST_F(ParamSuite, HandlesAreFoundByName) {
    OfxParamHandle param = nullptr;
    OfxPropertySetHandle param_props = nullptr;
    ASSERT_EQ(params.paramGetHandle(instance->params().handle(), "count", &param, &param_props), kOfxStatOK);
    char* type = nullptr;
    ASSERT_EQ(props.propGetString(param_props, kOfxPropType, 0, &type), kOfxStatOK);
    // The handle came from the instance's set, so its property set calls itself a parameter
    // instance.
    EXPECT_STREQ(type, kOfxTypeParameterInstance);
    EXPECT_EQ(params.paramGetHandle(instance->params().handle(), "nothing", &param, nullptr), kOfxStatErrUnknown);
    // The name exists, but there is nowhere to write the handle. Leaving out just the property
    // set, as in the call above, is allowed.
    EXPECT_EQ(params.paramGetHandle(instance->params().handle(), "count", nullptr, nullptr), kOfxStatErrValue);
    EXPECT_EQ(params.paramGetHandle(nullptr, "count", &param, nullptr), kOfxStatErrBadHandle);
}

TEST_F(ParamSuite, ValuesOfEveryKindRoundTrip) {
    // paramSetValue is variadic, so the compiler converts nothing to the parameter's kind: a
    // double parameter needs 0.25 and not an integer, and "point" takes its two doubles in one
    // call.
    ASSERT_EQ(params.paramSetValue(handle("number"), 0.25), kOfxStatOK);
    ASSERT_EQ(params.paramSetValue(handle("point"), 1.5, -2.5), kOfxStatOK);
    ASSERT_EQ(params.paramSetValue(handle("count"), 12), kOfxStatOK);
    ASSERT_EQ(params.paramSetValue(handle("flag"), 1), kOfxStatOK);
    ASSERT_EQ(params.paramSetValue(handle("choice"), 2), kOfxStatOK);
    ASSERT_EQ(params.paramSetValue(handle("pick"), "fine"), kOfxStatOK);
    ASSERT_EQ(params.paramSetValue(handle("text"), "hello"), kOfxStatOK);
    // The starting values differ from those set above, so a read that reports success without
    // writing is noticed.
    double number = 0, x = 0, y = 0;
    int count = 0, flag = 0, choice = 0;
    const char* pick = nullptr;
    const char* text = nullptr;
    EXPECT_EQ(params.paramGetValue(handle("number"), &number), kOfxStatOK);
    EXPECT_EQ(params.paramGetValue(handle("point"), &x, &y), kOfxStatOK);
    EXPECT_EQ(params.paramGetValue(handle("count"), &count), kOfxStatOK);
    EXPECT_EQ(params.paramGetValue(handle("flag"), &flag), kOfxStatOK);
    EXPECT_EQ(params.paramGetValue(handle("choice"), &choice), kOfxStatOK);
    // "pick" has no keys, so a read at time 3.0 gives the plain value.
    EXPECT_EQ(params.paramGetValueAtTime(handle("pick"), 3.0, &pick), kOfxStatOK);
    EXPECT_EQ(params.paramGetValue(handle("text"), &text), kOfxStatOK);
    EXPECT_EQ(number, 0.25);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.5);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(choice, 2);
    EXPECT_STREQ(pick, "fine");
    EXPECT_STREQ(text, "hello");
}

// A text read hands out the reader's own copy: another thread setting a
// longer text at the same time neither tears nor frees what the reader
// holds (ThreadSanitizer and AddressSanitizer watch this one).
TEST_F(ParamSuite, ATextReadStaysWhileAnotherThreadSetsTheParameter) {
    // The two texts are 4096 and 5 characters long, so a mix of both or a text cut short would
    // match neither.
    const std::string longer(4096, 'x');
    std::atomic<bool> done = false;
    std::thread writer([&] {
        // Even rounds set the long text and odd rounds the short one, until the reader is through.
        for (int round = 0; !done; ++round) {
            EXPECT_EQ(params.paramSetValue(handle("pick"), round % 2 ? "short" : longer.c_str()), kOfxStatOK);
        }
    });
    for (int read = 0; read < 2000; ++read) {
        const char* pick = nullptr;
        ASSERT_EQ(params.paramGetValue(handle("pick"), &pick), kOfxStatOK);
        // The first look at the text is copied, to be compared with a second look through the same
        // pointer. Empty is accepted because the reader may get there before the writer's first
        // set.
        const std::string held = pick;
        EXPECT_TRUE(held == "short" || held == longer || held.empty()) << held.size();
        // Gives the writer a chance to set the parameter between the two looks.
        std::this_thread::yield();
        EXPECT_EQ(std::string(pick), held) << "the text changed under the reader";
    }
    // The flag has to be raised before the join, because nothing else ends the writer's loop.
    done = true;
    writer.join();
}

// The undo history: a value change the plug-in makes is a step of its own,
// those inside an edit block (nested ones joining the outermost) are one
// step with the block's label; an edit block without changes makes none.
TEST_F(ParamSuite, EditBlocksMakeOneUndoStep) {
    const OfxParamSetHandle set = instance->params().handle();
    // This change is made outside any block and becomes steps[0].
    ASSERT_EQ(params.paramSetValue(handle("number"), 0.25), kOfxStatOK);
    ASSERT_EQ(params.paramEditBegin(set, "Reset"), kOfxStatOK);
    ASSERT_EQ(params.paramSetValue(handle("count"), 3), kOfxStatOK);
    ASSERT_EQ(params.paramEditBegin(set, "inner"), kOfxStatOK);
    ASSERT_EQ(params.paramSetValue(handle("flag"), 1), kOfxStatOK);
    // This closes only the inner block. "Reset" is still open, so the change of "text" that
    // follows belongs to the same step.
    ASSERT_EQ(params.paramEditEnd(set), kOfxStatOK);
    ASSERT_EQ(params.paramSetValue(handle("text"), "t"), kOfxStatOK);
    ASSERT_EQ(params.paramEditEnd(set), kOfxStatOK);
    ASSERT_EQ(params.paramEditBegin(set, "nothing"), kOfxStatOK);
    ASSERT_EQ(params.paramEditEnd(set), kOfxStatOK);
    // Three begins have been met by three ends, so this fourth end has nothing to close.
    EXPECT_EQ(params.paramEditEnd(set), kOfxStatFailed) << "no block is open";
    const std::vector<host::UndoStep> steps = instance->undo_steps();
    // One step for "number" and one for "Reset"; neither "inner" nor "nothing" adds a step.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].params, std::vector<std::string>{"number"});
    EXPECT_EQ(steps[1].label, "Reset");
    // The names stand in the order in which the values were set.
    EXPECT_EQ(steps[1].params, (std::vector<std::string>{"count", "flag", "text"}));
}

TEST_F(ParamSuite, InstancesStartAtTheDefaultAndStayInRange) {
    double number = 0;
    ASSERT_EQ(params.paramGetValue(handle("number"), &number), kOfxStatOK);
    EXPECT_EQ(number, 0.5);
    // 7.0 lies above the maximum of 1.0. The call succeeds and the value is clamped, so the read
    // below gives 1.0; a plug-in is not told by the status.
    ASSERT_EQ(params.paramSetValue(handle("number"), 7.0), kOfxStatOK);
    ASSERT_EQ(params.paramGetValue(handle("number"), &number), kOfxStatOK);
    EXPECT_EQ(number, 1.0);
}

TEST_F(ParamSuite, ValuelessHandlesAndNullResultsAreRefused) {
    double number = 0;
    OfxParamHandle described = nullptr;
    // The descriptor's parameter can be found like the instance's, but value calls treat it as a
    // bad handle.
    ASSERT_EQ(params.paramGetHandle(descriptor.params().handle(), "number", &described, nullptr), kOfxStatOK);
    EXPECT_EQ(params.paramGetValue(described, &number), kOfxStatErrBadHandle) << "a descriptor holds no value";
    // A page and a push button hold no value, and the value calls answer for them as they do for a
    // handle that is not a parameter at all.
    EXPECT_EQ(params.paramGetValue(handle("page"), &number), kOfxStatErrBadHandle);
    EXPECT_EQ(params.paramSetValue(handle("button"), 1), kOfxStatErrBadHandle);
    // The casts matter because the call is variadic: they pass a null pointer of the very type
    // that is read for this kind of parameter.
    EXPECT_EQ(params.paramGetValue(handle("number"), static_cast<double*>(nullptr)), kOfxStatErrValue);
    EXPECT_EQ(params.paramSetValue(handle("text"), static_cast<const char*>(nullptr)), kOfxStatErrValue);
}

TEST_F(ParamSuite, KeysAreCountedFoundAndDeleted) {
    const OfxParamHandle number = handle("number");
    // The keys are -1 at 10, 1 at 20 and 0 at 30, and are numbered 0, 1 and 2 in order of time.
    ASSERT_EQ(params.paramSetValueAtTime(number, 10.0, -1.0), kOfxStatOK);
    ASSERT_EQ(params.paramSetValueAtTime(number, 20.0, 1.0), kOfxStatOK);
    ASSERT_EQ(params.paramSetValueAtTime(number, 30.0, 0.0), kOfxStatOK);
    unsigned int keys = 0;
    ASSERT_EQ(params.paramGetNumKeys(number, &keys), kOfxStatOK);
    EXPECT_EQ(keys, 3u);
    double value = 0;
    ASSERT_EQ(params.paramGetValueAtTime(number, 15.0, &value), kOfxStatOK);
    // Time 15 is halfway between the keys at 10 and 20, and the value is halfway from -1 to 1,
    // which is 0.
    EXPECT_DOUBLE_EQ(value, 0.0);

    OfxTime time = 0;
    EXPECT_EQ(params.paramGetKeyTime(number, 1, &time), kOfxStatOK);
    EXPECT_EQ(time, 20.0);
    // With three keys the last index is 2, so 3 is the first one past the end.
    EXPECT_EQ(params.paramGetKeyTime(number, 3, &time), kOfxStatErrBadIndex);
    // Direction 0 wants a key at exactly that time, 1 the next later key and -1 the next earlier
    // one. From 20 these give the indexes 1, 2 and 0. There is no key at 25, none after 30 and
    // none before 10, so those searches fail, and the index in their rows is a filler that is not
    // compared.
    const struct {
        double time;
        int direction;
        OfxStatus expected;
        int index;
    } searches[] = {{20.0, 0, kOfxStatOK, 1},     {20.0, 1, kOfxStatOK, 2},     {20.0, -1, kOfxStatOK, 0},
                    {25.0, 0, kOfxStatFailed, 0}, {30.0, 1, kOfxStatFailed, 0}, {10.0, -1, kOfxStatFailed, 0}};
    for (const auto& each : searches) {
        // -7 is no index of a key, so a successful search that writes nothing is noticed.
        int index = -7;
        EXPECT_EQ(params.paramGetKeyIndex(number, each.time, each.direction, &index), each.expected)
            << each.time << " " << each.direction;
        if (each.expected == kOfxStatOK) {
            EXPECT_EQ(index, each.index) << each.time << " " << each.direction;
        }
    }
    // Deleting needs a key at exactly this time; the neighbours at 20 and 30 are left alone.
    EXPECT_EQ(params.paramDeleteKey(number, 25.0), kOfxStatErrBadIndex);
    EXPECT_EQ(params.paramDeleteKey(number, 20.0), kOfxStatOK);
    ASSERT_EQ(params.paramGetNumKeys(number, &keys), kOfxStatOK);
    EXPECT_EQ(keys, 2u);
    int animating = 0;
    OfxPropertySetHandle number_props = nullptr;
    ASSERT_EQ(params.paramGetPropertySet(number, &number_props), kOfxStatOK);
    ASSERT_EQ(props.propGetInt(number_props, kOfxParamPropIsAnimating, 0, &animating), kOfxStatOK);
    // Two keys are left, so the parameter still animates. The same property set is read again
    // after the last keys are gone and then says 0, so the host keeps the property in step with
    // the keys.
    EXPECT_EQ(animating, 1);
    EXPECT_EQ(params.paramDeleteAllKeys(number), kOfxStatOK);
    ASSERT_EQ(params.paramGetNumKeys(number, &keys), kOfxStatOK);
    EXPECT_EQ(keys, 0u);
    ASSERT_EQ(props.propGetInt(number_props, kOfxParamPropIsAnimating, 0, &animating), kOfxStatOK);
    EXPECT_EQ(animating, 0);
    // The fixture set kOfxParamPropAnimates to 0 for "flag" before the instance was made.
    EXPECT_EQ(params.paramSetValueAtTime(handle("flag"), 1.0, 1), kOfxStatErrValue) << "flag does not animate";
}

TEST_F(ParamSuite, EveryFunctionRefusesBadHandles) {
    double value = 0;
    unsigned int keys = 0;
    OfxTime time = 0;
    int index = 0;
    OfxPropertySetHandle out = nullptr;
    // The kind of the parameter decides how variadic arguments are read, so the handle has to be
    // checked before any of them is touched. paramCopy gets the bad handle on both sides.
    const std::function<OfxStatus(OfxParamHandle)> calls[] = {
        [&](auto h) { return params.paramGetPropertySet(h, &out); },
        [&](auto h) { return params.paramGetValue(h, &value); },
        [&](auto h) { return params.paramGetValueAtTime(h, 0.0, &value); },
        [&](auto h) { return params.paramGetDerivative(h, 0.0, &value); },
        [&](auto h) { return params.paramGetIntegral(h, 0.0, 1.0, &value); },
        [&](auto h) { return params.paramSetValue(h, 1.0); },
        [&](auto h) { return params.paramSetValueAtTime(h, 0.0, 1.0); },
        [&](auto h) { return params.paramGetNumKeys(h, &keys); },
        [&](auto h) { return params.paramGetKeyTime(h, 0, &time); },
        [&](auto h) { return params.paramGetKeyIndex(h, 0.0, 0, &index); },
        [&](auto h) { return params.paramDeleteKey(h, 0.0); },
        [&](auto h) { return params.paramDeleteAllKeys(h); },
        [&](auto h) { return params.paramCopy(h, h, 0.0, nullptr); },
    };
    // The extra handle is a live parameter set, which is no parameter. The loop further down turns
    // this round and offers a live parameter as a set.
    for (OfxParamHandle bad : bad_handles<OfxParamHandle>(instance->params().handle())) {
        for (size_t i = 0; i < std::size(calls); ++i) {
            EXPECT_EQ(calls[i](bad), kOfxStatErrBadHandle) << "function " << i;
        }
    }
    for (OfxParamSetHandle bad : bad_handles<OfxParamSetHandle>(handle("number"))) {
        EXPECT_EQ(params.paramSetGetPropertySet(bad, &out), kOfxStatErrBadHandle);
        EXPECT_EQ(params.paramEditBegin(bad, "edit"), kOfxStatErrBadHandle);
        EXPECT_EQ(params.paramEditEnd(bad), kOfxStatErrBadHandle);
    }
}

}  // namespace
}  // namespace velotone::testing
