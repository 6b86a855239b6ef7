/*
 * Stores what the button is given; the text is moved in.
 */
#include "platform/ui/push_button.h"

namespace platform {

PushButton::PushButton(Window& owner, int id, std::string text, Rect rect, bool isDefault)
    : owner_(owner), id_(id), text_(std::move(text)), rect_(rect), default_(isDefault) {}

}  // namespace platform
