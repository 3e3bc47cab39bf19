#pragma once

#include "toolkit/controls/GraphicControl.h"
#include "toolkit/drawing/Sprite.h"

// A button drawn from a sprite of button-sized images. A multi-state button steps through its states; an
// action button sends 1 and falls back to 0; a toggle flips between 0 and 1. Editor thread only.
class PixMapButton : public GraphicControl {
 public:
  enum ButtonType : std::int32_t { kMultiState = 0, kAction = 1, kToggle = 2 };

  // A toggle until SetButtonType says otherwise; a button without a world draws nothing.
  PixMapButton(Frame* parent, const Rect& bounds, const Sprite& images, const ControlOptions& options);

  // Action buttons and toggles take the range 0..1.
  virtual void SetButtonType(ButtonType type);
  void Mouse(MouseKind kind, std::int32_t x, std::int32_t y) override;
  void Action(ActionKind kind, std::int32_t x, std::int32_t y, bool inside) override;
  void Draw(DrawContext& context, const Rect& area) override;

  void SetPixMap(const OGWorld* world) { mWorld = world; }
  // The top-left of the image shown while disabled, in the button's world.
  void SetDisabledImage(Point origin);
  // A second strip in the button's world, image i at origin + i * step, shown while a modifier this
  // button accepts is held over it.
  void SetHoverImage(Point origin, Point step);

  ButtonType GetButtonType() const { return mButtonType; }
  // The index of the image Draw shows.
  std::int32_t GetImageIndex() const;
  // The number of states, at least one.
  std::int32_t GetStateCount() const;
  // The state of the value, 0 .. GetStateCount() - 1.
  std::int32_t GetState() const;

 protected:
  void SetActsOnPress(bool on) { mActsOnPress = on; }
  bool ActsOnPress() const { return mActsOnPress; }

 private:
  // To the next state, from the last back to the first.
  void Advance();

  ButtonType mButtonType{kToggle};
  bool mActsOnPress{false};
  const OGWorld* mWorld{nullptr};
  Point mOrigin{};
  Point mStep{};
  Point mDisabledOrigin{-1, -1};
  bool mHoverEnabled{false};
  bool mHoverShown{false};
  Point mHoverOrigin{};
  Point mHoverStep{};
};

// Steps through min..max on each release inside, drawn with a normal and a pressed image per
// state.
class MultiStateButton : public PixMapButton {
 public:
  MultiStateButton(Frame* parent, const Rect& bounds, const Sprite& images, const ControlOptions& options);
};

// Sends 1 on a release inside, then falls back to 0 without a message. Its range is 0..1 and it
// starts at 0, whatever the options say.
class ActionButton : public PixMapButton {
 public:
  ActionButton(Frame* parent, const Rect& bounds, const Sprite& images, const ControlOptions& options);
};

// Sends 1 on the press, then falls back to 0 without a message; stays lit while dragged off. Its
// range is 0..1 and it starts at 0, whatever the options say.
class InstantActionButton : public PixMapButton {
 public:
  InstantActionButton(Frame* parent, const Rect& bounds, const Sprite& images, const ControlOptions& options);

  void Mouse(MouseKind kind, std::int32_t x, std::int32_t y) override;
  void SetHilite(bool on, bool redraw) override;

 private:
  bool mDragging{false};
};

// Flips between 0 and 1 on each release inside; its range is 0..1 whatever the options say.
class BooleanButton : public PixMapButton {
 public:
  BooleanButton(Frame* parent, const Rect& bounds, const Sprite& images, const ControlOptions& options);
};
