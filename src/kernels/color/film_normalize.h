#pragma once

#include "gpu/kernel.h"

namespace velotone {

// Brings the picture into the log domain of the film profile tables
// ("kernel_velotone_clut_normalize"), or back when `inverse` is set; binds
// that flag at 2. The base chain makes it with false.
class FilmNormalizeKernel : public Kernel {
public:
    FilmNormalizeKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                        const std::shared_ptr<TextureHolder>& destination, bool inverse,
                        bool wait_until_completed = false, const std::string& library_path = "");
    ~FilmNormalizeKernel() override;

    void setup(CommandEncoder& encoder) override;

private:
    bool inverse_;
};

}  // namespace velotone
