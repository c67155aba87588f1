/*
 * Walks the argument list once from left to right, filling an Options whose defaults stand for
 * whatever is not given, and stops at the first argument it cannot use. Only the form of a value
 * is checked here; parameter names, the output format and the bundle are checked when
 * render_job.cpp uses them. The help text repeats defaults by hand, so a changed default has to be
 * changed there as well.
 */
#include "options.h"

#include "numbers.h"

namespace velotone::render {

namespace {

Error usage_error(const std::string& text) { return Error(1, text); }

}  // namespace

Expected<Options> parse_options(const std::vector<std::string>& arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::optional<std::string> attached;
        // The split is at the first equals sign, so "--set=gain=0.5" gives the option "--set" with
        // the value "gain=0.5".
        if (const size_t equals = option.find('='); option.starts_with("--") && equals != std::string::npos) {
            attached = option.substr(equals + 1);
            option = option.substr(0, equals);
        }
        if (option == "--help" || option == "-h") {
            // Reading goes on after the help flag, so a bad argument further along still ends in
            // an error instead of the help text.
            options.help = true;
            continue;
        }
        if (option == "--list-params") {
            options.list_params = true;
            continue;
        }
        const bool takes_value = option == "--in" || option == "--out" || option == "--set" || option == "--time" ||
                                 option == "--frames" || option == "--bundle" || option == "--host-name";
        if (!takes_value) {
            return unexpected_error(usage_error("unknown option " + arguments[i] + " (see --help)"));
        }
        // An attached value may be empty ("--host-name="), which is not the same as having none;
        // only the detached form needs another argument.
        if (!attached && i + 1 >= arguments.size()) {
            return unexpected_error(usage_error(option + " needs a value"));
        }
        // The next argument is taken whatever it looks like, so "--time -5" works; moving the
        // index on keeps it from being read as an option.
        const std::string value = attached ? *attached : arguments[++i];
        if (option == "--in") {
            options.input = value;
        } else if (option == "--out") {
            options.output = value;
        } else if (option == "--bundle") {
            options.bundle = value;
        } else if (option == "--host-name") {
            options.host_name = value;
        } else if (option == "--set") {
            const size_t equals = value.find('=');
            // The name may not be empty but the value may: "label=" sets an empty text.
            if (equals == std::string::npos || equals == 0) {
                return unexpected_error(usage_error("--set needs name=value, not '" + value + "'"));
            }
            // Repeated names are all kept, and apply_settings goes through them in this order, so
            // a later value replaces an earlier one and a button named twice is pressed twice.
            options.settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else if (option == "--time") {
            const auto time = parse_number(value);
            if (!time) {
                return unexpected_error(usage_error("--time needs a number, not '" + value + "'"));
            }
            options.time = *time;
        } else {
            // Only --frames is left for this branch. An option added to takes_value needs its own
            // branch above, or its value would be read as a frame count.
            const auto frames = parse_whole_number(value);
            if (!frames || *frames < 1) {
                return unexpected_error(
                    usage_error("--frames needs a whole number of at least 1, not '" + value + "'"));
            }
            options.frames = *frames;
        }
    }
    return options;
}

std::string usage() {
    return "usage: velotone-render [options]\n"
           "Renders frames of a picture through an OpenFX plug-in bundle.\n"
           "\n"
           "  --in PATH          picture to render (PNG, TIFF, JPEG or OpenEXR; 8-bit, 16-bit or\n"
           "                     float; at most 16384 pixels a side); without it, a built-in test\n"
           "                     chart (grey ramp, colour patches, skin tones)\n"
           "  --out PATH         where to write the result (.png, .tif, .tiff or .exr;\n"
           "                     default velotone-render.png); with several frames, the frame\n"
           "                     number goes before the extension (out.0001.png, ...)\n"
           "  --set NAME=VALUE   sets a parameter before rendering (repeatable): a decimal number\n"
           "                     (outside the parameter's range the nearest end is used, with a\n"
           "                     note), x,y for a 2D value, true/false, an option's text or index,\n"
           "                     or any value to press a push button\n"
           "  --time T           time of the first frame (default 0)\n"
           "  --frames N         number of frames to render, one time unit apart (default 1)\n"
           "  --list-params      lists the plug-in's parameters (name, type, default, range,\n"
           "                     options) and renders nothing\n"
           "  --bundle PATH      the plug-in bundle (default: the one built beside this program)\n"
           "  --host-name NAME   the OFX host name to give the plug-in\n"
           "  --help             this text\n"
           "\n"
           "Every message the plug-in posts is printed to stderr with its level; the exit status is\n"
           "not 0 when a render failed or the plug-in reported an error.\n";
}

}  // namespace velotone::render
