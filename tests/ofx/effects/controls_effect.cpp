// The parameters of the controls effect and its answers to changes:
// - every change (but of "journal" itself) is appended to the string
//   "journal" as "name:reason;" with reason user, plugin or time;
// - a user edit of "linked" sets "amount" to ten times "count" when on;
// - a user edit of "mode" appends "mode=<shown option text>;";
// - pressing "reset" replaces the options of "profile" and "mode", deletes
//   the keys of "amount" and sets it to 50, hides "count", disables
//   "centre" and sets the hint of "journal".

#include "controls_effect.h"

#include <algorithm>
#include <memory>

namespace velotone::testing {

namespace {

// The switch names the two edit reasons, and whatever else arrives, a time change included, falls
// to the default.
const char* reason_text(OFX::InstanceChangeReason reason) {
    switch (reason) {
        case OFX::eChangeUserEdit:
            return "user";
        case OFX::eChangePluginEdit:
            return "plugin";
        default:
            return "time";
    }
}

// out = in, for every pixel of the window.
class CopyProcessor : public OFX::ImageProcessor {
public:
    // Keeps a reference to the source image, so the image must outlive the call to process().
    CopyProcessor(OFX::ImageEffect& effect, const OFX::Image& source) : OFX::ImageProcessor(effect), source_(source) {}

    // The base class may call this from several threads with separate bands of the render window,
    // so it writes to the rows of its own window and nowhere else. Addresses are asked for row by
    // row, because rows may be padded and need not follow on from one another.
    void multiThreadProcessImages(OfxRectI window) override {
        for (int y = window.y1; y < window.y2; ++y) {
            const auto* in = static_cast<const float*>(source_.getPixelAddress(window.x1, y));
            auto* out = static_cast<float*>(_dstImg->getPixelAddress(window.x1, y));
            // A pixel is four floats, so a window from x1 = 2 to x2 = 10 copies 4 * 8 = 32 floats
            // per row.
            std::copy(in, in + 4 * (window.x2 - window.x1), out);
        }
    }

private:
    const OFX::Image& source_;
};

// Fetches its parameters once, at construction, by the names that describeInContext defines. A
// name changed there must be changed here and in changedParam too.
class ControlsEffect : public OFX::ImageEffect {
public:
    explicit ControlsEffect(OfxImageEffectHandle handle)
        : OFX::ImageEffect(handle),
          amount_(fetchDoubleParam("amount")),
          centre_(fetchDouble2DParam("centre")),
          count_(fetchIntParam("count")),
          linked_(fetchBooleanParam("linked")),
          mode_(fetchChoiceParam("mode")),
          profile_(fetchStrChoiceParam("profile")),
          journal_(fetchStringParam("journal")) {}

    void render(const OFX::RenderArguments& args) override {
        // fetchImage hands over ownership, and the unique_ptrs release both images on every way
        // out, the throw included. They are declared before the processor that refers to them, so
        // they outlive it.
        std::unique_ptr<OFX::Image> source(fetchClip(kOfxImageEffectSimpleSourceClipName)->fetchImage(args.time));
        std::unique_ptr<OFX::Image> output(fetchClip(kOfxImageEffectOutputClipName)->fetchImage(args.time));
        if (!source || !output) {
            OFX::throwSuiteStatusException(kOfxStatFailed);
        }
        CopyProcessor processor(*this, *source);
        // The destination and the window must be set before process(), which divides that window
        // among the threads.
        processor.setDstImg(output.get());
        processor.setRenderWindow(args.renderWindow);
        processor.process();
    }

    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override {
        // The write to "journal" at the end of this method is itself a change that the host may
        // report back here. Without this return, each entry would cause another.
        if (name == "journal") {
            return;
        }
        std::string entry = name + ":" + reason_text(args.reason) + ";";
        // Changes made by the plug-in or by time are logged but set nothing off, so the values
        // written below cannot start a further round of answers.
        if (args.reason == OFX::eChangeUserEdit) {
            // Switching "linked" off fails this test and leaves "amount" as it was. With "count"
            // at its default of 3, switching it on sets "amount" to 30.
            if (name == "linked" && linked_->getValue()) {
                amount_->setValue(10.0 * count_->getValue());
            } else if (name == "mode") {
                std::string shown;
                // The value is an index into the options. With the described options and index 1
                // the text is "Hard", and the entry becomes "mode:user;mode=Hard;".
                mode_->getOption(mode_->getValue(), shown);
                entry += "mode=" + shown + ";";
            } else if (name == "reset") {
                reset();
            }
        }
        // The journal is read here, not at the top, because a host may report the values set above
        // while they are being set. Their entries, such as "amount:plugin;", are then already in
        // the string and are kept, ahead of this one.
        journal_->setValue(journal_->getValue() + entry);
    }

private:
    // Runs inside the user's press of "reset", before that press is logged. The parameters it
    // touches keep their identity; their options, values and states change on this instance.
    void reset() {
        profile_->resetOptions();
        profile_->appendOption("custom", "Custom");
        profile_->appendOption("bold", "Bold");
        // The new options must exist before one is named as default or value. The value is set as
        // well, since the earlier keys "fine" and "coarse" are no longer among the options.
        profile_->setDefault("custom");
        profile_->setValue("custom");
        mode_->resetOptions();
        mode_->appendOption("Only");
        // Relabels the option just appended, at index 0, so the list ends with the single text
        // "Only one".
        mode_->setOption(0, "Only one");
        // The keys go first, so that 50 becomes the one value for all times and no old key still
        // animates the parameter.
        amount_->deleteAllKeys();
        amount_->setValue(50.0);
        count_->setIsSecret(true);
        centre_->setEnabled(false);
        journal_->setHint("Reset done");
    }

    // The Support library owns the parameters behind these pointers, so the effect does not delete
    // them.
    OFX::DoubleParam* amount_;
    OFX::Double2DParam* centre_;
    OFX::IntParam* count_;
    OFX::BooleanParam* linked_;
    OFX::ChoiceParam* mode_;
    OFX::StrChoiceParam* profile_;
    OFX::StringParam* journal_;
};

}  // namespace

// The numbers are the major and minor version, 2.1.
ControlsFactory::ControlsFactory() : OFX::PluginFactoryHelper<ControlsFactory>(kControlsEffectId, 2, 1) {}

void ControlsFactory::describe(OFX::ImageEffectDescriptor& desc) {
    desc.setLabels("Test Controls", "Controls", "Velotone Test Controls");
    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    desc.setSupportsMetalRender(false);
    desc.setNoSpatialAwareness(false);
}

void ControlsFactory::describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    for (const char* name : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
        desc.defineClip(name)->addSupportedComponent(OFX::ePixelComponentRGBA);
    }
    // The page lists the parameters for hosts that lay controls out in pages, while the group is a
    // parent in the parameter tree. "amount" is the one parameter placed in the group.
    OFX::PageParamDescriptor* page = desc.definePageParam("controlsPage");
    OFX::GroupParamDescriptor* group = desc.defineGroupParam("controlsGroup");

    OFX::DoubleParamDescriptor* amount = desc.defineDoubleParam("amount");
    amount->setLabels("Amount", "Amt", "Amount of effect");
    amount->setDefault(25.0);
    amount->setRange(0.0, 100.0);
    amount->setDisplayRange(0.0, 100.0);
    amount->setParent(*group);

    OFX::Double2DParamDescriptor* centre = desc.defineDouble2DParam("centre");
    centre->setLabel("Centre");
    centre->setDefault(0.25, -0.5);
    centre->setRange(-1.0, -1.0, 1.0, 1.0);
    centre->setDisplayRange(-1.0, -1.0, 1.0, 1.0);
    centre->setIncrement(0.01);
    // Native overlay handles are optional in a host, so the handle is requested after the host has
    // said it has one.
    if (centre->getHostHasNativeOverlayHandle()) {
        centre->setUseHostNativeOverlayHandle(true);
    }

    OFX::IntParamDescriptor* count = desc.defineIntParam("count");
    count->setDefault(3);
    // This range keeps ten times "count" between 0 and 100, the range of "amount".
    count->setRange(0, 10);
    count->setDisplayRange(0, 10);

    OFX::BooleanParamDescriptor* linked = desc.defineBooleanParam("linked");
    linked->setDefault(false);
    linked->setAnimates(false);

    OFX::ChoiceParamDescriptor* mode = desc.defineChoiceParam("mode");
    mode->setHint("Blend mode");
    mode->appendOption("Soft", "gentle");
    mode->appendOption("Hard", "strong");
    // A plain choice takes its default as an index, here "Hard"; the string choice below takes the
    // option's key, not its label.
    mode->setDefault(1);

    OFX::StrChoiceParamDescriptor* profile = desc.defineStrChoiceParam("profile");
    profile->appendOption("fine", "Fine grain");
    profile->appendOption("coarse", "Coarse grain");
    profile->setDefault("coarse");
    profile->setAnimates(false);

    OFX::StringParamDescriptor* journal = desc.defineStringParam("journal");
    journal->setAnimates(false);
    journal->setIsPersistant(true);
    journal->setIsSecret(true);
    journal->setScriptName("journal");

    OFX::PushButtonParamDescriptor* reset = desc.definePushButtonParam("reset");
    reset->setLabels("Reset", "Reset", "Reset the controls");

    // The list's type is spelled out because the pointers have different types, from which a bare
    // braced list could not be deduced.
    for (OFX::ParamDescriptor* param : std::initializer_list<OFX::ParamDescriptor*>{
             group, amount, centre, count, linked, mode, profile, journal, reset}) {
        page->addChild(*param);
    }
}

OFX::ImageEffect* ControlsFactory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) {
    return new ControlsEffect(handle);
}

}  // namespace velotone::testing
