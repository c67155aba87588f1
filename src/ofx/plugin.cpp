/*
 * Runs one host render from start to end: it checks the output format, assembles the State, lets a
 * Processor on the stack do the pixel work and takes over its status and stock looks. An exception
 * on the way becomes a log line, a message to the user and a status. That status is thrown after
 * the try block, where the handlers above can't catch it again.
 */
#include "ofx/plugin.h"

#include <new>
#include <stdexcept>

#include "base/log.h"
#include "ofx/processor.h"
#include "ofx/support/exceptions.h"

namespace velotone::ofx::VelotoneMarrowgateMonitorMetal_arm64_x86_64::v7 {

namespace {

// The output must be RGBA of 32-bit floats.
bool float_rgba(const OFX::Clip& clip) {
    return clip.getPixelDepth() == OFX::eBitDepthFloat && clip.getPixelComponents() == OFX::ePixelComponentRGBA;
}

}  // namespace

Plugin::Plugin(OfxImageEffectHandle handle, std::shared_ptr<platform::User> user, uint32_t tool_mask,
               uint32_t second_mask, const std::string& label, const ContextCatalog& catalog)
    : Interaction(handle, std::move(user), tool_mask, second_mask, label, catalog) {
    log("Plugin::Plugin created");
}

Plugin::~Plugin() = default;

void Plugin::render(const OFX::RenderArguments& args) {
    OfxStatus status = kOfxStatOK;
    try {
        OFX::Clip* output = output_clip();
        if (!output || !float_rgba(*output)) {
            log(" *** Plugin::render: %p", static_cast<void*>(this));
            if (output) {
                log(" *** Plugin::render: depth = %i, component = %i", int(output->getPixelDepth()),
                    int(output->getPixelComponents()));
            }
            // Thrown inside the try block, so the handlers below turn it into a message and
            // kOfxStatFailed.
            OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
        }
        State state = assemble_state(args);
        if (const std::string refusal = render_refusal(); !refusal.empty()) throw std::runtime_error(refusal);
        // The State is moved into the Processor and must not be read after this line.
        Processor processor(*this, source_clip(), output, args, std::move(state));
        processor.process();
        status = processor.status();
        note_stock_looks(processor.stock_looks());
    } catch (const std::exception& error) {
        log(" *** Plugin::render error:  %s", error.what());
        sendMessage(OFX::Message::eMessageError, error.what(), error.what());
        // Only std::bad_alloc keeps its own status; a refusal text or an oversized picture ends as
        // kOfxStatFailed.
        status = dynamic_cast<const std::bad_alloc*>(&error) ? kOfxStatErrMemory : kOfxStatFailed;
    } catch (...) {
        log(" *** Plugin::render error:  %s", "unknown");
        sendMessage(OFX::Message::eMessageError, "", "");
        status = kOfxStatFailed;
    }
    // A render that could not make its picture says so: the memory status
    // arrives as std::bad_alloc, any other as the Support library's status
    // exception.
    OFX::throwSuiteStatusException(status);
}

}  // namespace velotone::ofx::VelotoneMarrowgateMonitorMetal_arm64_x86_64::v7
