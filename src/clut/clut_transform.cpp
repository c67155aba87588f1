/*
 * Turns a colour table of one layout into another by running a single GPU kernel over a freshly
 * made target table. The CLutTransform constructor drives it: select_kernel looks up the pair of
 * layouts, expands a Hald source into a 3D table and creates the target identity, then a temporary
 * CLutTransformFunction binds the textures and runs the kernel. The work happens in constructors,
 * so failures leave as thrown Error values, except that a target without a texture ends
 * construction quietly.
 */
#include "clut/clut_transform.h"

#include <optional>
#include <vector>

#include "base/error.h"
#include "clut/clut_identity.h"
#include "clut/clut_transform_arguments.h"
#include "gpu/texture_holder.h"

namespace velotone {

namespace {

namespace ct = args::clut_transform;

enum class TargetLayout { line, square, cube };

// The kernel name points at a string constant with static storage, so a Conversion owns nothing
// and can be copied freely.
struct Conversion {
    const char* kernel;
    TargetLayout target;
};

// The kernel and target identity for a source layout and a target type.
// Hald sources arrive here already turned into 3D tables but keep their
// own rule for targets outside the three layouts: they have none.
std::optional<Conversion> find_conversion(CLut::Type source, CLut::Type to) {
    using Type = CLut::Type;
    const bool known_target = to == Type::lut_1d || to == Type::lut_2d || to == Type::lut_3d;
    switch (source) {
        case Type::lut_1d:
            if (to == Type::lut_2d) return Conversion{ct::convert_1d_to_2d_kernel, TargetLayout::square};
            if (to == Type::lut_3d) return Conversion{ct::convert_1d_to_3d_kernel, TargetLayout::cube};
            return Conversion{ct::resample_3d_kernel, TargetLayout::line};
        case Type::lut_2d:
            if (to == Type::lut_1d) return Conversion{ct::convert_2d_to_1d_kernel, TargetLayout::line};
            if (to == Type::lut_3d) return Conversion{ct::convert_2d_to_3d_kernel, TargetLayout::cube};
            return Conversion{ct::resample_2d_kernel, TargetLayout::square};
        case Type::hald:
            // A hald to hald pair stops here, and select_kernel turns the empty result into Error
            // 300. A hald to lut_3d pair falls through and gets the 3D resampling kernel with a
            // cube target.
            if (!known_target) return std::nullopt;
            [[fallthrough]];
        case Type::lut_3d:
            if (to == Type::lut_1d) return Conversion{ct::convert_3d_to_1d_kernel, TargetLayout::line};
            if (to == Type::lut_2d) return Conversion{ct::convert_3d_to_2d_kernel, TargetLayout::square};
            return Conversion{ct::resample_3d_kernel, TargetLayout::cube};
    }
    return std::nullopt;
}

}  // namespace

CLutTransformFunction::CLutTransformFunction(const void* command_queue, const std::string& kernel_name,
                                             const std::shared_ptr<TextureHolder>& source,
                                             const std::shared_ptr<TextureHolder>& destination,
                                             bool wait_until_completed, const std::string& library_path)
    : Function(command_queue, kernel_name, wait_until_completed, library_path) {
    execute([&](CommandEncoder& encoder) {
        if (!destination) return CommandEncoder::Size{};
        // The kernels' argument list has separate identity and destination slots, so the same
        // texture is bound to both.
        encoder.set(destination, ct::identity);
        encoder.set(destination, ct::destination);
        if (source) encoder.set(source, ct::table);
        // The extent comes from the destination alone: a cube of 33 entries per axis gives 33 x 33
        // x 33 = 35937 positions, whatever the source's size.
        return CommandEncoder::Size{destination->get_width(), destination->get_height(), destination->get_depth()};
    });
}

CLutTransformFunction::~CLutTransformFunction() = default;

CLutHaldTo3DTransform::CLutHaldTo3DTransform(const void* command_queue, const CLut& hald)
    : CLutTable(hald.get_lut_size()) {
    const auto& source = hald.get_texture();
    const uint64_t n = lut_size_;
    // The tests run left to right, so the null check guards the calls after it, and n is known to
    // be at most 1024 before n * n * n is formed, which keeps the product within 2^30. For n = 64
    // the texture needs 262144 pixels, exactly what a 512 x 512 image holds.
    const bool fits = source && source->get_pixel_format() == TextureDesc::PixelFormat::rgba32float && n > 0 &&
                      n <= (1u << 10) && source->get_width() * source->get_height() * source->get_depth() >= n * n * n;
    if (!fits) throw Error(603, "Texture length greater then buffer length");
    std::vector<float> pixels;
    if (const Error error = source->get_contents(pixels)) throw error;
    TextureDesc desc;
    desc.width = desc.height = desc.depth = n;
    desc.channels = 4;
    desc.pixel_format = TextureDesc::PixelFormat::rgba32float;
    desc.type = TextureDesc::Type::i3D;
    desc.mem_flags = 1;
    texture_ = desc.make(command_queue, pixels.data());
}

CLutTransform::CLutTransform(const void* command_queue, const CLut& source, Type to, uint64_t lut_size,
                             const StreamSpace& space, int direction, bool /*wait_until_completed*/,
                             const std::string& library_path)
    : space_(space), direction_(direction), lut_size_(lut_size ? lut_size : source.get_lut_size()), lut_type_(to) {
    // The conversion always waits, so the table is ready when the object exists.
    if (!source.get_texture()) throw Error(400, "Texture not created");
    // A false result means there is no texture to write: the kernel is skipped and get_texture
    // returns a null pointer, which callers have to test for.
    if (!select_kernel(command_queue, source, library_path)) return;
    const auto& source_texture = hald_source_ ? hald_source_->get_texture() : source.get_texture();
    // The temporary runs the kernel in its own constructor, and the true argument makes it wait.
    // The next statement relies on that wait, since it releases the intermediate table the kernel
    // reads.
    CLutTransformFunction(command_queue, kernel_name_, source_texture, target_->get_texture(), true, library_path);
    hald_source_.reset();
}

bool CLutTransform::select_kernel(const void* command_queue, const CLut& source, const std::string& library_path) {
    kernel_name_ = ct::passthrough_kernel;
    // The lookup precedes the creation of textures, so an unsupported pair throws before the
    // intermediate or the target is allocated.
    const std::optional<Conversion> conversion = find_conversion(source.get_lut_type(), lut_type_);
    if (!conversion) throw Error(300, error_message_format("Look-up table conversion is not supported"));
    if (source.get_lut_type() == Type::hald)
        hald_source_ = std::make_shared<CLutHaldTo3DTransform>(command_queue, source);
    kernel_name_ = conversion->kernel;
    switch (conversion->target) {
        case TargetLayout::line:
            target_ = std::make_shared<CLut1DIdentity>(command_queue, lut_size_, false, library_path);
            break;
        case TargetLayout::square:
            target_ = std::make_shared<CLut2DIdentity>(command_queue, lut_size_, false, library_path);
            break;
        case TargetLayout::cube:
            target_ = std::make_shared<CLut3DIdentity>(command_queue, lut_size_, false, library_path);
            break;
    }
    return target_->get_texture() != nullptr;
}

}  // namespace velotone
