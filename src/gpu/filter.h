#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/expected.h"
#include "gpu/kernel.h"

namespace velotone {

class Filter;

namespace impl {

struct Item {
    std::shared_ptr<velotone::Kernel> kernel;
    std::shared_ptr<velotone::Filter> filter;
    bool enabled = true;
    bool in_place = false;
};

struct FilterImlp {
    const void* command_queue = nullptr;
    std::shared_ptr<TextureHolder> source;
    std::shared_ptr<TextureHolder> destination;
    bool wait_until_completed = false;
    std::string library_path;
    std::vector<std::shared_ptr<Item>> items;
    std::shared_ptr<TextureHolder> ping;
    std::shared_ptr<TextureHolder> pong;
};

}  // namespace impl

// An ordered chain of kernels and nested filters from a source to a
// destination texture, handing the picture on through two intermediate
// textures (ping and pong). Steps can be switched on and off between runs.
// In place, every step writes the destination itself.
class Filter : public std::enable_shared_from_this<Filter> {
public:
    Filter(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
           const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
           const std::string& library_path = "");
    virtual ~Filter();

    virtual void process(bool in_place);
    virtual void process(const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination, bool in_place);
    virtual void process();
    virtual const std::shared_ptr<TextureHolder>& get_source() const;
    virtual const std::shared_ptr<TextureHolder>& get_destination() const;
    virtual void set_source(const std::shared_ptr<TextureHolder>& source);
    virtual void set_destination(const std::shared_ptr<TextureHolder>& destination);

    void process(const std::shared_ptr<TextureHolder>& source, const std::shared_ptr<TextureHolder>& destination);

    Filter& add(const std::shared_ptr<Kernel>& kernel, bool enabled = true, bool in_place = false);
    Filter& add(const std::shared_ptr<Filter>& filter, bool enabled = true, bool in_place = false);
    int index_of(const std::shared_ptr<Kernel>& kernel) const;
    int index_of(const std::shared_ptr<Filter>& filter) const;
    bool is_enabled(int index) const;
    bool is_enabled(const std::shared_ptr<Kernel>& kernel) const;
    bool is_enabled(const std::shared_ptr<Filter>& filter) const;
    bool set_enabled(int index, bool enabled);
    bool set_enabled(const std::shared_ptr<Kernel>& kernel, bool enabled);
    bool set_enabled(const std::shared_ptr<Filter>& filter, bool enabled);
    // The kernel of an item (null for a nested filter); Error 603 for a bad index.
    Expected<std::shared_ptr<Kernel>> get_kernel(int index) const;
    // The name, or the mangled type name of the base class when unnamed.
    std::string get_name() const;
    const void* get_command_queue() const;

protected:
    std::string name;

private:
    std::shared_ptr<TextureHolder> make_intermediate(TextureDesc desc, const char* which) const;

    std::shared_ptr<impl::FilterImlp> impl_;
};

}  // namespace velotone
