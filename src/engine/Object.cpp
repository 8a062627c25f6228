/*
 * Numbers objects from 1 and marks their shared life tokens dead on destruction.
 */
#include "engine/Object.hpp"

namespace mx {
namespace {
int next_instance_id = 0;
}

Object::Object() : instance_id_(++next_instance_id), life_(std::make_shared<detail::Life>()) {}

Object::~Object() {
    life_->alive = false;
}

}  // namespace mx
