#pragma once

// LayoutParts: the pieces every interface description (app/layouts/) builds the same
// way.
//
//   auto root = makeScreenRoot();
//   root->addSubview(makeActionButton(kit::Rect(40, 330, 295, 44), "Log in", "loginButton",
//                                     screenAction(screen, &LoginViewController::loginButton)));
//
// makeScreenRoot gives a screen's main view: the whole phone screen, white.
// makeActionButton gives a button with `title` for its normal state, `identifier` as its
// accessibility identifier, and `action` run on every touch up inside.

#include "kit/Button.h"
#include "kit/Geometry.h"
#include "kit/View.h"
#include "kit/ViewController.h"

#include <functional>
#include <memory>
#include <string>

std::shared_ptr<kit::View> makeScreenRoot();

std::shared_ptr<kit::Button> makeActionButton(kit::Rect frame, std::string title, std::string identifier,
                                              std::function<void()> action);
