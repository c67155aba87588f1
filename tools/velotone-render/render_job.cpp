/*
 * Carries out one command line: it opens the bundle, prepares its plug-in and creates a filter
 * instance, then either lists the parameters or reads the source, applies the settings and renders
 * frame after frame to files. The first step that fails ends the job with its error. One GPU
 * object serves both the host and the size limit for the source picture. Messages from the plug-in
 * go through one MessagePrinter, whose error count can fail the job even when each call succeeded.
 */
#include "render_job.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>

#include "chart.h"
#include "gpu/device/context.h"
#include "host/bundle.h"
#include "host/host.h"
#include "host/instance.h"
#include "host/plugin.h"
#include "host/software_gpu.h"
#include "image_io.h"
#include "messages.h"
#include "ofx/api/ofx_image_effect.h"
#include "param_text.h"

namespace velotone::render {

namespace {

Error tool_error(const std::string& text) { return Error(1, text); }

Expected<Picture> source_picture(const Options& options, uint64_t largest_extent) {
    if (options.input) {
        return read_picture(*options.input, largest_extent);
    }
    // Depth and alpha travel with the picture to write_picture, so a rendered chart is written as
    // 8-bit without alpha wherever the format holds that depth.
    return Picture{make_test_chart(), Depth::UInt8, false};
}

// The largest width and height of a picture the compute device takes.
uint64_t device_extent(host::GpuRenderer& gpu) {
    return device::Context(gpu.command_queue()).get_texture_size_limit(TextureDesc::Type::i2D).width;
}

// Settings take effect one at a time, and those before a failing one stay applied to the instance.
Error apply_settings(host::Instance& instance, const Options& options, const MessagePrinter& messages,
                     std::ostream& notes) {
    for (const auto& [name, text] : options.settings) {
        auto param = instance.param(name);
        if (!param) {
            return tool_error("unknown parameter '" + name + "' (see --list-params)");
        }
        if (param->type == kOfxParamTypePushButton) {
            // The count covers the whole job, so only a rise during the press is blamed on this
            // button.
            const int errors = messages.errors();
            if (Error error = instance.press(name)) {
                return error;
            }
            if (messages.errors() > errors) {
                return tool_error("pressing " + name + ": the plug-in reported an error (see above)");
            }
            continue;
        }
        auto value = parse_value(*param, text);
        if (!value) {
            return value.error();
        }
        // The clamped value serves the note only. For 5 on a range of 0 to 2 the note says that 2
        // is used, and the range is added only when both ends exist.
        if (const auto used = in_range(*param, *value); used != *value) {
            notes << "velotone-render: note: " << name << "=" << host::to_text(*value) << " is out of range; "
                  << host::to_text(used) << " is used"
                  << (param->minimum && param->maximum ? " (" + range_text(*param) + ")" : "") << "\n";
        }
        // The value goes in as it was parsed; keeping it within the range is left to the host, and
        // in_range has to match what the host does for the note to be true.
        if (Error error = instance.set_value(name, *value)) {
            return error;
        }
    }
    return {};
}

std::string time_text(double time) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 0.5 prints as 0.5 and 1234567 as
    // 1.23457e+06.
    std::snprintf(text, sizeof text, "%g", time);
    return text;
}

// A picture for the plug-in to render into, or the error that says that
// there is no memory for it.
Expected<host::Image> output_picture(int width, int height) {
    try {
        return host::Image(width, height);
    } catch (const std::bad_alloc&) {
        // A pixel is four floats, 16 bytes, and the shift by 20 turns bytes into whole MiB: 16384
        // x 16384 pixels make 4096 MiB. The product is taken in 64 bits because it would overflow
        // an int.
        return unexpected_error(tool_error("not enough memory for an output picture of " + std::to_string(width) +
                                           " x " + std::to_string(height) + " pixels (" +
                                           std::to_string(uint64_t(width) * uint64_t(height) * 16 >> 20) + " MiB)"));
    }
}

Error render_frames(host::Instance& instance, const Picture& source, const Options& options, std::ostream& out) {
    // Frames are one time unit apart and the last one is included: starting at 10, three frames
    // cover 10, 11 and 12.
    const double last = options.time + double(options.frames - 1);
    if (Error error = instance.begin_sequence(options.time, last)) {
        return error;
    }
    for (int index = 0; index < options.frames; ++index) {
        // Counted from the start time rather than added up, so rounding errors do not build up
        // over a long sequence.
        const double time = options.time + double(index);
        instance.set_time(time);
        auto output = output_picture(source.image.width(), source.image.height());
        if (!output) {
            return output.error();
        }
        if (Error error = instance.render(time, source.image, *output)) {
            return error;
        }
        const std::string path = frame_path(options.output, index, options.frames);
        // Each frame is on disk before the next is rendered, so a later failure leaves the earlier
        // files in place.
        if (Error error = write_picture(path, *output, source.depth, source.alpha)) {
            return error;
        }
        const std::string written = std::filesystem::absolute(path).lexically_normal().string();
        if (options.frames > 1) {
            out << "velotone-render: frame " << index + 1 << "/" << options.frames << " at time " << time_text(time)
                << ": wrote " << written << "\n";
        } else {
            out << "velotone-render: wrote " << written << "\n";
        }
        // Flushed for each frame, so progress shows at once even when the output goes to a pipe.
        out.flush();
    }
    return instance.end_sequence();
}

}  // namespace

std::string default_bundle_path() {
    std::error_code ignored;
    // On Linux this link names the running program. If it cannot be read the path is empty,
    // nothing is thrown, and a relative default bundle is then looked for from the current
    // directory.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return (program.parent_path() / VELOTONE_RENDER_DEFAULT_BUNDLE).lexically_normal().string();
}

std::string frame_path(const std::string& output, int index, int count) {
    if (count == 1) {
        return output;
    }
    const std::filesystem::path path(output);
    char number[16];
    // Numbers start at 1 and have at least four digits: of several frames, index 0 of
    // "shots/out.png" becomes "shots/out.0001.png", and index 9999 gives ".10000".
    std::snprintf(number, sizeof number, ".%04d", index + 1);
    return (path.parent_path() / (path.stem().string() + number + path.extension().string())).string();
}

Error run(const Options& options, std::ostream& out, std::ostream& notes) {
    // Checked before the plug-in is loaded, so that a wrong extension does not surface only after
    // a render. A listing writes no picture and skips this.
    if (!options.list_params) {
        if (Error error = check_output_format(options.output)) {
            return error;
        }
    }
    // The listener below holds a reference to this printer, so it is declared before the host,
    // plug-in and instance and is destroyed after them.
    MessagePrinter messages(notes);
    host::HostOptions host_options;
    host_options.gpu = std::make_shared<host::SoftwareGpu>();
    host_options.message_listener = [&messages](const host::Message& message) { messages.print(message); };
    if (options.host_name) {
        host_options.name = *options.host_name;
    }
    host::Host host(host_options);
    const std::string bundle_path = options.bundle.empty() ? default_bundle_path() : options.bundle;
    auto bundle = host::Bundle::open(bundle_path);
    if (!bundle) {
        return bundle.error();
    }
    OfxPlugin* record = (*bundle)->plugin(0);
    if (!record) {
        return tool_error("the bundle " + bundle_path + " holds no plug-in");
    }
    host::Plugin plugin(host, *record, *bundle);
    if (Error error = plugin.prepare(kOfxImageEffectContextFilter)) {
        // This status gets a message of its own that names the host, since the name given by
        // --host-name may be what the plug-in refused.
        if (error.code() == kOfxStatErrMissingHostFeature) {
            return tool_error("the plug-in refused the host '" + host_options.name + "': " + error.message());
        }
        return error;
    }
    auto instance = plugin.create_instance(kOfxImageEffectContextFilter);
    if (!instance) {
        return instance.error();
    }
    (*instance)->set_time(options.time);
    // The listing shows the instance before any --set is applied and needs no source picture.
    if (options.list_params) {
        for (const host::ParamInfo& param : (*instance)->params()) {
            if (is_listed(param)) {
                out << describe_for_listing(param) << "\n";
            }
        }
        return {};
    }
    auto source = source_picture(options, device_extent(*host_options.gpu));
    if (!source) {
        return source.error();
    }
    if (Error error = apply_settings(**instance, options, messages, notes)) {
        return error;
    }
    if (Error error = render_frames(**instance, *source, options, out)) {
        return error;
    }
    // Catches errors the plug-in posted while its calls still reported success. The frames are
    // already written by now; only the result of the job changes.
    if (messages.errors() > 0) {
        return tool_error("the plug-in reported " + std::to_string(messages.errors()) + " error(s) (see above)");
    }
    return {};
}

}  // namespace velotone::render
