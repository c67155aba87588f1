#pragma once

#include <memory>
#include <string>

#include "gpu/kernel.h"
#include "gpu/kernels/overscan_mask.h"
#include "stages/grain/grain_settings.h"
#include "states/state.h"

namespace velotone {

// Draws one frame's grain field into the grain texture (its destination)
// with "kernel_film_grain_generator" ("_8bit" for an 8-bit grain texture).
// Every setup binds a new random value, so no two runs draw the same field.
class FilmGrainGenerator : public Kernel {
public:
    using Options = FilmGrainOptions;

    FilmGrainGenerator(const void* command_queue, const Options& options, const std::shared_ptr<TextureHolder>& source,
                       const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                       const std::string& library_path);

    // Binds the options and a new random value in [0, 1) (the slots of
    // stages/grain/film_grain_arguments.h).
    void setup(CommandEncoder& encoder) override;

    const Options& get_options() const { return options_; }

private:
    Options options_;
};

namespace impl {

// Lays the grain texture over the destination in place with
// "kernel_film_grain_resampler" ("_8bit" for an 8-bit grain texture),
// weighted by the record's amount and tonal amounts and by the picture mask.
class FilmGrainKernelImpl : public velotone::Kernel {
public:
    FilmGrainKernelImpl(const void* command_queue, const State& state, bool is_8bit,
                        const std::shared_ptr<TextureHolder>& source, const std::shared_ptr<TextureHolder>& destination,
                        const std::shared_ptr<TextureHolder>& grain, const std::shared_ptr<TextureHolder>& mask,
                        bool wait_until_completed, const std::string& library_path);
    ~FilmGrainKernelImpl() override;

    // Binds the destination as source and destination, the grain, the
    // mapped scale, the quadratic amount, shadows, midtones and highlights
    // and the mask (without one, a 1 x 1 mask of ones with the source's
    // description, made once): stages/grain/film_grain_arguments.h.
    void setup(CommandEncoder& encoder) override;

private:
    State state_;
    std::shared_ptr<TextureHolder> grain_;
    std::shared_ptr<TextureHolder> mask_;
};

}  // namespace impl

// The film grain stage: softens the picture to the stock's optical
// resolution, draws a fresh grain field at the grain canvas's resolution and
// resamples it over the picture, inside the overscan picture mask. The mask
// the resampler uses is the stage's own (set_mask), not the mix-in's.
class FilmGrainKernel : public Kernel, public OverscanMask {
public:
    FilmGrainKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                    const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                    const std::string& library_path);
    ~FilmGrainKernel() override;

    // Takes the record and derives the options again; the canvas stays as
    // taken at construction.
    void set_state(const State& state);
    // The picture mask of the next runs; empty: the whole frame.
    void set_mask(const std::shared_ptr<TextureHolder>& mask) override;

    // Resolution pass from source into destination (a copy when the radius
    // is 0), then the generator and the resampler. Does nothing without a
    // source or a destination.
    void process() override;
    using Kernel::process;
    // Binds nothing: the stage's own pass only copies.
    void setup(CommandEncoder& encoder) override;

    const FilmGrainOptions& get_options() const { return record_.options; }
    // The canvas, its sides checked (finite and positive, else the default).
    const states::CanvasSize& get_canvas_size() const { return record_.canvas; }
    // Against the destination; 1 without one.
    float get_canvas_ratio() const;
    float get_resolution_radius() const;
    TextureDesc get_grain_texture_desc() const;

private:
    grain::StageRecord record_;
    std::shared_ptr<TextureHolder> mask_;
};

}  // namespace velotone
