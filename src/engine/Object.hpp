#pragma once
// What nodes and components share: an instance id unique in the process and a life
// token that weak handles watch. The token goes dead when the object is really
// destroyed (end of frame), not when destruction is asked for.

#include <memory>

namespace mx {

namespace detail {
struct Life {
    bool alive = true;
};
}  // namespace detail

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int InstanceId() const { return instance_id_; }
    const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }

protected:
    Object();
    ~Object();

private:
    int instance_id_;
    std::shared_ptr<detail::Life> life_;
};

}  // namespace mx
