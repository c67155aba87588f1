/*
 * Exercises the property suite, first on a small property set of the test's own and then on the
 * sets that belong to the host's objects. The fixture defines properties of the four types, some
 * of fixed size and one that grows, and the tests read and write them through the suite's
 * functions. The refusals follow a fixed scheme: a bad handle, an unknown name, a wrong type or
 * null argument, and a bad index each have their own status. The last two tests build a whole
 * SuiteFixture, since they need handles of other kinds and the host's own properties.
 */
#include <gtest/gtest.h>

#include <functional>

#include "host/property_set.h"
#include "host/suites.h"
#include "suite_fixture.h"

namespace velotone::testing {
namespace {

using host::PropertyType;

// A set with one property of each type, fixed and growing.
struct Properties : ::testing::Test {
    // The number after the type is the dimension, and 0 makes a list that can grow. The values in
    // braces are the starting values and also those that propReset brings back. "data" is given
    // none.
    Properties() {
        set.define("count", PropertyType::Int, 1, {7});
        set.define("size", PropertyType::Double, 2, {1.5, 2.5});
        set.define("name", PropertyType::String, 1, {std::string("first")});
        set.define("data", PropertyType::Pointer, 1);
        set.define("list", PropertyType::String, 0, {std::string("a")});
    }
    // The set has to be declared before the handle, because members are initialised in the order
    // of declaration and the handle is taken from the set. The handle is taken before the
    // constructor's body defines the properties and remains good afterwards.
    host::PropertySet set;
    OfxPropertySetHandle handle = set.handle();
    const OfxPropertySuiteV1& suite = *host::property_suite();
};

TEST_F(Properties, ValuesOfEveryTypeRoundTrip) {
    // Just the address of the marker matters: the pointer has to come back unchanged.
    int marker = 0;
    ASSERT_EQ(suite.propSetInt(handle, "count", 0, -3), kOfxStatOK);
    // Only index 1 is set. The read of both values below expects 1.5 and 0.125, so setting one
    // value must leave its neighbour alone.
    ASSERT_EQ(suite.propSetDouble(handle, "size", 1, 0.125), kOfxStatOK);
    ASSERT_EQ(suite.propSetString(handle, "name", 0, "second"), kOfxStatOK);
    ASSERT_EQ(suite.propSetPointer(handle, "data", 0, &marker), kOfxStatOK);
    int count = 0;
    double size[2] = {};
    char* name = nullptr;
    void* data = nullptr;
    EXPECT_EQ(suite.propGetInt(handle, "count", 0, &count), kOfxStatOK);
    EXPECT_EQ(suite.propGetDoubleN(handle, "size", 2, size), kOfxStatOK);
    EXPECT_EQ(suite.propGetString(handle, "name", 0, &name), kOfxStatOK);
    EXPECT_EQ(suite.propGetPointer(handle, "data", 0, &data), kOfxStatOK);
    EXPECT_EQ(count, -3);
    EXPECT_EQ(size[0], 1.5);
    EXPECT_EQ(size[1], 0.125);
    EXPECT_STREQ(name, "second");
    EXPECT_EQ(data, &marker);
}

// The list starts as "a". Setting index 1, equal to its length, appends "b". Index 3 would leave
// index 2 without a value, so it is refused and the length stays at 2.
TEST_F(Properties, DimensionsAreFixedOrGrowByOne) {
    int dimension = 0;
    ASSERT_EQ(suite.propGetDimension(handle, "size", &dimension), kOfxStatOK);
    EXPECT_EQ(dimension, 2);
    EXPECT_EQ(suite.propSetString(handle, "list", 1, "b"), kOfxStatOK) << "a list grows at its end";
    EXPECT_EQ(suite.propSetString(handle, "list", 3, "d"), kOfxStatErrBadIndex) << "but never with a gap";
    ASSERT_EQ(suite.propGetDimension(handle, "list", &dimension), kOfxStatOK);
    EXPECT_EQ(dimension, 2);

    const char* replaced[] = {"x", "y", "z"};
    // Setting N values replaces the whole list, so it goes from 2 entries to 3 in one call, where
    // single sets could add just one at a time.
    ASSERT_EQ(suite.propSetStringN(handle, "list", 3, replaced), kOfxStatOK);
    char* strings[3] = {};
    ASSERT_EQ(suite.propGetStringN(handle, "list", 3, strings), kOfxStatOK);
    EXPECT_STREQ(strings[2], "z");

    // The three entries go and the one default "a" is back, hence the dimension 1.
    ASSERT_EQ(suite.propReset(handle, "list"), kOfxStatOK);
    ASSERT_EQ(suite.propGetDimension(handle, "list", &dimension), kOfxStatOK);
    EXPECT_EQ(dimension, 1) << "reset returns to the defaults";
    ASSERT_EQ(suite.propReset(handle, "size"), kOfxStatOK);
    double second = 0;
    ASSERT_EQ(suite.propGetDouble(handle, "size", 1, &second), kOfxStatOK);
    EXPECT_EQ(second, 2.5);
}

// Three entries are provided for both reading and writing, so a call that wrongly went ahead with
// a count of 3 would not overrun the test's own arrays.
TEST_F(Properties, BadIndexesAreRefused) {
    int value = 0;
    double doubles[3] = {};
    const double three[] = {1, 2, 3};
    // "count" holds one value, so 1 is the first index past its end, and "size" holds two, so 3 is
    // one too many. A request that fits only in part is refused as a whole. "list" can grow, but
    // that does not make -1 a place to put something.
    const struct {
        const char* what;
        std::function<OfxStatus()> call;
    } cases[] = {
        {"get past the end", [&] { return suite.propGetInt(handle, "count", 1, &value); }},
        {"get before the start", [&] { return suite.propGetInt(handle, "count", -1, &value); }},
        {"set past a fixed end", [&] { return suite.propSetInt(handle, "count", 1, 2); }},
        {"set before the start", [&] { return suite.propSetString(handle, "list", -1, "x"); }},
        {"get more than there are", [&] { return suite.propGetDoubleN(handle, "size", 3, doubles); }},
        {"get a negative count", [&] { return suite.propGetDoubleN(handle, "size", -1, doubles); }},
        {"set more than fit", [&] { return suite.propSetDoubleN(handle, "size", 3, three); }},
        {"set a negative count", [&] { return suite.propSetDoubleN(handle, "size", -2, three); }},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(each.call(), kOfxStatErrBadIndex) << each.what;
    }
}

TEST_F(Properties, WrongTypesUnknownNamesAndNullResultsAreRefused) {
    int number = 0;
    double real = 0;
    char* text = nullptr;
    int dimension = 0;
    // A wrong type is kOfxStatErrValue and not a conversion, even from int to double. A null text
    // or result is also kOfxStatErrValue, while a null name counts as an unknown one.
    const struct {
        const char* what;
        OfxStatus expected;
        std::function<OfxStatus()> call;
    } cases[] = {
        {"int read as double", kOfxStatErrValue, [&] { return suite.propGetDouble(handle, "count", 0, &real); }},
        {"string read as int", kOfxStatErrValue, [&] { return suite.propGetInt(handle, "name", 0, &number); }},
        {"double set as int", kOfxStatErrValue, [&] { return suite.propSetInt(handle, "size", 0, 1); }},
        {"pointer set as string", kOfxStatErrValue, [&] { return suite.propSetString(handle, "data", 0, "x"); }},
        {"null string", kOfxStatErrValue, [&] { return suite.propSetString(handle, "name", 0, nullptr); }},
        {"null result", kOfxStatErrValue, [&] { return suite.propGetInt(handle, "count", 0, nullptr); }},
        {"null dimension", kOfxStatErrValue, [&] { return suite.propGetDimension(handle, "count", nullptr); }},
        {"unknown get", kOfxStatErrUnknown, [&] { return suite.propGetString(handle, "nothing", 0, &text); }},
        {"unknown set", kOfxStatErrUnknown, [&] { return suite.propSetInt(handle, "nothing", 0, 1); }},
        {"unknown reset", kOfxStatErrUnknown, [&] { return suite.propReset(handle, "nothing"); }},
        {"unknown dimension", kOfxStatErrUnknown,
         [&] { return suite.propGetDimension(handle, "nothing", &dimension); }},
        {"null name", kOfxStatErrUnknown, [&] { return suite.propGetInt(handle, nullptr, 0, &number); }},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(each.call(), each.expected) << each.what;
    }
    // The refused reads of "name" and of the null name were both given this variable, and it still
    // has its starting value.
    EXPECT_EQ(number, 0) << "a refused read writes nothing";
}

TEST(PropertySuite, EveryFunctionRefusesBadHandles) {
    SuiteFixture fixture;
    const OfxPropertySuiteV1& suite = fixture.props;
    // Held by pointer so that the test can end the set's life while keeping its handle. The
    // property is defined so that the set would have been found to hold the name had it still been
    // alive.
    auto destroyed = std::make_unique<host::PropertySet>();
    destroyed->define(kOfxPropName, PropertyType::String, 1);
    // The parameter set handle is live but of another kind. The destroyed set's handle is fetched
    // before the reset, as it cannot be asked for afterwards.
    auto handles = bad_handles<OfxPropertySetHandle>(fixture.descriptor.params().handle());
    handles.push_back(destroyed->handle());
    destroyed.reset();

    int number = 0;
    double real = 0;
    char* text = nullptr;
    void* pointer = nullptr;
    const char* strings[] = {"x"};
    void* pointers[] = {nullptr};
    const double reals[] = {1.0};
    const int numbers[] = {1};
    // The calls of every type name the same string property, which does not fit the int, double
    // and pointer ones. The expected status is still kOfxStatErrBadHandle, so the handle has to be
    // judged before the name and the type.
    const std::function<OfxStatus(OfxPropertySetHandle)> calls[] = {
        [&](auto h) { return suite.propSetPointer(h, kOfxPropName, 0, nullptr); },
        [&](auto h) { return suite.propSetString(h, kOfxPropName, 0, "x"); },
        [&](auto h) { return suite.propSetDouble(h, kOfxPropName, 0, 1.0); },
        [&](auto h) { return suite.propSetInt(h, kOfxPropName, 0, 1); },
        [&](auto h) { return suite.propSetPointerN(h, kOfxPropName, 1, pointers); },
        [&](auto h) { return suite.propSetStringN(h, kOfxPropName, 1, strings); },
        [&](auto h) { return suite.propSetDoubleN(h, kOfxPropName, 1, reals); },
        [&](auto h) { return suite.propSetIntN(h, kOfxPropName, 1, numbers); },
        [&](auto h) { return suite.propGetPointer(h, kOfxPropName, 0, &pointer); },
        [&](auto h) { return suite.propGetString(h, kOfxPropName, 0, &text); },
        [&](auto h) { return suite.propGetDouble(h, kOfxPropName, 0, &real); },
        [&](auto h) { return suite.propGetInt(h, kOfxPropName, 0, &number); },
        [&](auto h) { return suite.propGetPointerN(h, kOfxPropName, 1, &pointer); },
        [&](auto h) { return suite.propGetStringN(h, kOfxPropName, 1, &text); },
        [&](auto h) { return suite.propGetDoubleN(h, kOfxPropName, 1, &real); },
        [&](auto h) { return suite.propGetIntN(h, kOfxPropName, 1, &number); },
        [&](auto h) { return suite.propReset(h, kOfxPropName); },
        [&](auto h) { return suite.propGetDimension(h, kOfxPropName, &number); },
    };
    // The message gives a position in the array above, counted from 0, so the order there is the
    // key to a failure.
    for (OfxPropertySetHandle handle : handles) {
        for (size_t i = 0; i < std::size(calls); ++i) {
            EXPECT_EQ(calls[i](handle), kOfxStatErrBadHandle) << "function " << i << " on " << handle;
        }
    }
}

// The handles come from the host object and from the image effect suite, and the property suite
// has to accept both.
TEST(PropertySuite, ReachesTheObjectsOfTheHost) {
    SuiteFixture fixture;
    char* type = nullptr;
    ASSERT_EQ(fixture.props.propGetString(fixture.host.properties().handle(), kOfxPropType, 0, &type), kOfxStatOK);
    EXPECT_STREQ(type, kOfxTypeImageEffectHost);
    char* name = nullptr;
    ASSERT_EQ(fixture.props.propGetString(fixture.host.properties().handle(), kOfxPropName, 0, &name), kOfxStatOK);
    // The fixture was built without options, so the host goes by its default name.
    EXPECT_STREQ(name, host::kDefaultHostName);
    OfxPropertySetHandle effect = nullptr;
    ASSERT_EQ(fixture.effects.getPropertySet(fixture.descriptor.handle(), &effect), kOfxStatOK);
    ASSERT_EQ(fixture.props.propGetString(effect, kOfxPropType, 0, &type), kOfxStatOK);
    EXPECT_STREQ(type, kOfxTypeImageEffect);
}

}  // namespace
}  // namespace velotone::testing
