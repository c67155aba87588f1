#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace velotone {

class TextureHolder;

namespace impl {

struct OverscanMaskImpl {
    std::shared_ptr<TextureHolder> mask;
    std::vector<std::function<void()>> observers;
};

}  // namespace impl

// The picture mask of the overscan stage and the callbacks that hand it on.
// A mix-in placed after a kernel base: the overscan stage publishes a fresh
// mask on every pass that draws a gate (stores it, then runs the observers
// in the order they were added), so that the later effect stages act only
// inside the picture. The mask is an RGBA float texture of the stage's
// output size whose red, green and blue hold the picture's coverage (1
// inside the picture window, 0 on the gate and the perforations) and whose
// alpha is 1; receivers sample it bilinearly at normalised coordinates.
// No lock: observers are added and the mask published on the render thread
// that owns the chain.
class OverscanMask {
public:
    using Observer = std::function<void()>;

    OverscanMask();
    virtual ~OverscanMask();

    // Replaces the stored mask without running any observer.
    virtual void set_mask(const std::shared_ptr<TextureHolder>& mask);
    // The mask published last; empty before the first publication.
    virtual const std::shared_ptr<TextureHolder>& get_mask() const;
    // Appends a copy of `observer`; no removal and no duplicate check.
    virtual void add_observer(const Observer& observer);
    virtual std::vector<Observer>& get_observers();

protected:
    // set_mask, then every observer from first to last. An observer without
    // a target throws std::bad_function_call and the later ones do not run.
    void publish_mask(const std::shared_ptr<TextureHolder>& mask);

private:
    std::shared_ptr<impl::OverscanMaskImpl> mask_impl_;
};

}  // namespace velotone
