// The test program's plug-in: the shipped identity whose input page also
// holds the camera selection's vendor, model and profile choices and its
// download button ("inputVendor", "inputModel", "inputFormat",
// "cameraDownloadButton"), which the input context drives where a host has
// them.
#include "ofx/contexts/input_context.h"
#include "ofx/factory.h"
#include "ofx/identity.h"
#include "ofx/param_definitions.h"

namespace {

using namespace velotone;

class CameraSelectionInput : public ofx::InputContext {
public:
    using InputContext::InputContext;

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override {
        InputContext::define(desc, context);
        OFX::PageParamDescriptor* page = desc.definePageParam("inputGroup");
        for (const char* name : {"inputVendor", "inputModel", "inputFormat"}) {
            ofx::define_choice_param(desc, name, name, name, page, nullptr)->setAnimates(false);
        }
        page->addChild(*desc.definePushButtonParam("cameraDownloadButton"));
    }
};

}  // namespace

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    ofx::ContextCatalog catalog = ofx::built_contexts();
    catalog[std::size_t(ofx::Tool::Input)] = ofx::make_context<CameraSelectionInput>;
    ofx::append_factory(ids, ofx::shipped_identity(), catalog);
}
