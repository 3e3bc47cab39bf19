/*
 * Builds the editor's top frame at the layout's size. It keeps the plugin's alarm manager and a
 * timer link, then lets BuildEditorLayout fill it as the parent.
 */
#include "analyser/editor/main/KorvaneMainFrame.h"

#include "analyser/engine/Korvane.h"

KorvaneMainFrame::KorvaneMainFrame(Korvane* plugin, KorvaneEditorCommon*, Frame* parent, std::int32_t x,
                                   std::int32_t y)
    : PixMapDrawFrame(parent,
                      RectFromOriginSize({x, y}, GetEditorLayoutSize().width, GetEditorLayoutSize().height),
                      Sprite{}),
      TimerClient<KorvaneMainFrame>(plugin, this),
      mAlarmManager(&plugin->GetAlarmManager()) {
  BuildEditorLayout(*plugin, this);
}

// The flag is ignored, so mono and stereo share one layout size.
EditorLayoutSize KorvaneMainFrame::GetEditorSize(bool) { return GetEditorLayoutSize(); }
