#pragma once

#include <armadillo>
#include <cstdint>
#include <string>

namespace velotone {

// A colour space of the colour-space list: its kind, its transform into the
// working space (two matrices and two parameter blocks that the stream
// transform kernel interprets) and, for spaces that carry one, its 3D table.
struct StreamSpace {
    // Kernel parameters: a flag byte padded to four bytes, then N floats.
    template <int N>
    struct Params {
        bool flag = false;
        float values[N] = {};
    };

    struct TransformFunction {
        bool is_identity = true;
        arma::fmat44 matrix_a = arma::fmat44(arma::fill::eye);  // elements in column order
        arma::fmat44 matrix_b = arma::fmat44(arma::fill::eye);
        Params<6> params_a;
        Params<10> params_b;
    };

    // A compiled-in 3D table: size^3 entries of `channels` floats, red
    // fastest. The data is not owned.
    struct TableDescriptor {
        static constexpr float no_data[4] = {};

        bool enabled = false;
        std::int32_t size = 1;
        std::int32_t channels = 4;
        const float* data = no_data;
    };

    struct TransformTable {
        bool is_identity = true;
        TableDescriptor forward;
        TableDescriptor inverse;
    };

    static constexpr int camera_type = 30;  // decoded with a camera profile

    std::int32_t type = 0;
    bool expandable = false;
    TransformFunction transform_func;
    TransformTable transform_lut;
    std::string id = "rec_709_g22";
    std::string name = "Rec.709";
};

static_assert(sizeof(StreamSpace::Params<6>) == 28 && sizeof(StreamSpace::Params<10>) == 44);

}  // namespace velotone
