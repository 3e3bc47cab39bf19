/*
 * Provides the header strip: a background cut from a given bitmap, plus load and save buttons. A
 * plain click loads or saves a settings file through the window's file dialogs. With Shift alone,
 * the buttons load or save the default settings instead and report the result through ReportError.
 * Saved text goes through SettingsFileData so that it ends at a single zero. After a file load or
 * save, the frame and the root frame are redrawn.
 */
#include "analyser/editor/header/KVNHeaderFrame.h"

#include <sstream>

#include "analyser/editor/alarms/AlarmWidgetSupport.h"
#include "analyser/editor/header/StripButton.h"
#include "analyser/engine/Korvane.h"
#include "analyser/engine/KorvaneMetaClass.h"
#include "analyser/resources/BitmapInventory.h"
#include "framework/core/ErrorReporting.h"
#include "framework/core/PluginMetaClass.h"
#include "toolkit/controls/PixMapButton.h"
#include "toolkit/editor/PluginUIRoot.h"
#include "toolkit/frames/Redraw.h"
#include "toolkit/window/WindowContext.h"

namespace {
constexpr char kExtension[] = ".korvane";

// Both buttons follow the strip's right edge. They take clicks with Shift alone held, which act on
// the default settings, and no other modified clicks.
constexpr bool kTakeCtrlShift = false, kTakeCtrl = false, kTakeExtra = false, kTakeShift = true;
constexpr StripButton kButtons[] = {
    MakeStripButton(KVNHeaderFrame::kLoad, StripButton::kFromRight, 36, 5, "load button"),
    MakeStripButton(KVNHeaderFrame::kSave, StripButton::kFromRight, 22, 5, "save button"),
};

// Returns null when there is no root or the window context is not a WindowContext, and the callers
// then do nothing.
SettingsFileDialogs* Dialogs(PluginUIRoot* root) {
  auto* window = root ? dynamic_cast<WindowContext*>(root->GetWindowContext()) : nullptr;
  return window ? &window->GetSettingsFileDialogs() : nullptr;
}
}  // namespace

// Cuts at the first zero and keeps that zero, or appends one if there is none. For example, "ab"
// gives "ab\0", "ab\0cd" gives "ab\0" and an empty string gives "\0".
std::string SettingsFileData(const std::string& settingsText) {
  const std::size_t zero = settingsText.find('\0');
  if (zero == std::string::npos) return settingsText + '\0';
  return settingsText.substr(0, zero + 1);
}

KVNHeaderFrame::KVNHeaderFrame(Korvane* plugin, Frame* parent, std::int32_t x, std::int32_t y,
                               std::int32_t width, std::int32_t sourceX, std::int32_t sourceY,
                               std::int32_t bitmapId)
    : PixMapDrawFrame(parent, RectFromOriginSize({x, y}, width, kHeight), Sprite{}),
      ControlContainer(plugin, 0),
      mPlugin(plugin),
      mBackground(GetRoot(), bitmapId),
      mSprites(GetRoot(), bitmaps::kSprites) {
  // The background is the bitmap's image starting at (sourceX, sourceY).
  SetPixMap(Sprite{mBackground.Get(), {sourceX, sourceY}}, kRedraw);
  for (const StripButton& row : kButtons) {
    ActionButton* button = NewStripButton(this, row, mSprites.Get());
    button->SetModifierClicks(kTakeCtrlShift, kTakeCtrl, kTakeExtra, kTakeShift);
    AddControl(button, row.id, kNotOwned);
  }
}

void KVNHeaderFrame::ControlValueChanged(std::int32_t key, std::int32_t, GenericControl*) {
  const bool shift = IsShiftAlone(GetRoot());
  if (key == kLoad && shift) {
    // A failed default load is reported as an error, and a successful one reports nothing.
    if (!mPlugin->LoadDefaultSettings(KorvaneProduct::kDisplayName))
      ReportError(mPlugin, "Can't load default settings.", "", 0, kErrorError);
  } else if (key == kLoad) {
    LoadSettingsFile();
  } else if (key == kSave && shift) {
    if (mPlugin->SaveDefaultSettings(KorvaneProduct::kDisplayName))
      ReportError(mPlugin, "Default settings saved.", "", 0, kErrorInformation);
    else
      ReportError(mPlugin, "Can't save default settings.", "", 0, kErrorError);
  } else if (key == kSave) {
    SaveSettingsFile();
  }
}

void KVNHeaderFrame::LoadSettingsFile() {
  SettingsFileDialogs* dialogs = Dialogs(GetRoot());
  if (!dialogs) return;
  // The dialogs go with the window, before this frame: an answer never outlives the editor.
  dialogs->Load(kExtension, [this](const std::optional<std::string>& text) {
    // A cancelled dialog applies nothing but still redraws.
    if (text) mPlugin->ApplySettingsText(*text);
    RedrawEditor();
  });
}

void KVNHeaderFrame::SaveSettingsFile() {
  SettingsFileDialogs* dialogs = Dialogs(GetRoot());
  if (!dialogs) return;
  std::ostringstream text;
  mPlugin->SaveSettings(text);
  const ZEBPluginMetaClass* metaClass = GetPluginMetaClass();
  // Without a meta class the suggested name is just " Settings".
  const std::string name = (metaClass ? metaClass->GetProductName() : std::string()) + " Settings";
  dialogs->Save(SettingsFileData(text.str()), name, kExtension);
  // Redraws straight after asking the dialogs to save, without waiting for the save to finish.
  RedrawEditor();
}

void KVNHeaderFrame::RedrawEditor() {
  Redraw();
  // The root frame is invalidated too, so other widgets that show settings repaint.
  if (Frame* root = GetRoot()->GetRootFrame()) root->Invalidate();
}
