#pragma once

#include <array>
#include <memory>
#include <string>

#include "gpu/kernel.h"
#include "gpu/memory_holder.h"

namespace velotone {

// Redraws the source scaled, moved and turned about the frame centre with
// "kernel_transformation": a destination point p shows the source at
// C + R(rotation) (p - C + offset * size) / scale, so the picture is drawn
// at `scale` times its size and moved by -offset (fractions of the frame),
// over the fill colour wherever it does not reach. The overscan stage
// places its picture inside a gate with it (offset = the negated picture
// displacement, rotation 0, equal scales, an opaque black fill). Runs into a
// temporary that is then copied into the destination, so source and
// destination may be one texture; without a destination it does nothing.
class TransformKernel : public Kernel {
public:
    struct Pair {
        float x = 0.0f;
        float y = 0.0f;
    };
    struct Options {
        Pair offset;
        float rotation = 0.0f;
        Pair scale{1.0f, 1.0f};
        std::array<float, 4> fill{};  // RGBA beyond the picture: transparent black
    };

    TransformKernel(const void* command_queue, const Options& options, const std::shared_ptr<TextureHolder>& source,
                    const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                    const std::string& library_path);
    ~TransformKernel() override;

    void process() override;
    using Kernel::process;

    const Options& get_options() const { return options_; }

private:
    Options options_;
};

// Displacements of the four corners of the unit square, two floats per
// corner, in the corner order of make_warp_matrix.
using WarpCorners = std::array<float, 8>;

// The 3 x 3 perspective matrix, column by column (element (r, c) at 3 c + r),
// that takes the corners (0, 1), (1, 1), (1, 0), (0, 0) to
// (d0, 1 - d1), (1 - d2, 1 - d3), (1 - d4, d5), (d6, d7): each displacement
// points into the square from its corner. Not enabled, or with all
// displacements 0, it is the identity. Degenerate corners are not rejected.
void make_warp_matrix(const WarpCorners& corners, float matrix[9], bool enabled);

// Redraws the source through the perspective matrix of its corners with
// "kernel_warp" (the unit square of the picture goes to the displaced
// corners), through a temporary like TransformKernel.
class WarpKernel : public Kernel {
public:
    WarpKernel(const void* command_queue, const WarpCorners& corners, const std::shared_ptr<TextureHolder>& source,
               const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
               const std::string& library_path);
    ~WarpKernel() override;

    // Stores the corners and replaces the matrix buffer (36 bytes).
    void set_points(const WarpCorners& corners);
    const WarpCorners& get_points() const { return corners_; }
    const std::shared_ptr<MemoryHolder>& get_matrix() const { return matrix_; }

    void process() override;
    using Kernel::process;

private:
    WarpCorners corners_{};
    std::shared_ptr<MemoryHolder> matrix_;
};

namespace effects {

// Runs `function` once from `source` into a temporary of the destination's
// description (the grid its size, `bind` adding the arguments beyond the
// source and the destination), then copies the temporary into the
// destination with the pass kernel of the default library. Nothing happens
// without a destination.
void run_through_temporary(const Function& function, const std::shared_ptr<TextureHolder>& source,
                           const std::shared_ptr<TextureHolder>& destination,
                           const std::function<void(CommandEncoder&)>& bind);

}  // namespace effects
}  // namespace velotone
