/*
 * Connects the plugin to its editor. The factory returns this object as the plugin's editor side.
 * For its lifetime it subscribes to the plugin's editor message class. It builds the main frame
 * and the about frame on a root that must be a PluginUIRoot with a root frame, and returns null
 * for any other root. The editor size it reports comes straight from the main frame's layout.
 */
#include "analyser/editor/main/KorvaneEditorCommon.h"

#include <memory>

#include "analyser/editor/main/KorvaneMainFrame.h"
#include "analyser/engine/Korvane.h"
#include "analyser/engine/KorvaneMetaClass.h"
#include "analyser/resources/BitmapInventory.h"
#include "toolkit/controls/AboutFrame.h"
#include "toolkit/editor/PluginUIRoot.h"

std::unique_ptr<KorvaneEditorSide> CreateKorvaneEditorSide(Korvane& plugin) {
  return std::make_unique<KorvaneEditorCommon>(plugin);
}

KorvaneEditorCommon::KorvaneEditorCommon(Korvane& plugin)
    : MessageSubscriber<KorvaneEditorCommon>(&plugin), mPlugin(plugin) {
  // Editor messages arrive in OnCoreMessage under key 0 until the destructor stops the
  // subscriptions.
  Subscribe(plugin.GetMessageClass(Korvane::kEditorMessageClass), 0, &KorvaneEditorCommon::OnCoreMessage);
}

// Stopping subscriptions first keeps OnCoreMessage from being called while the members are being
// torn down.
KorvaneEditorCommon::~KorvaneEditorCommon() { StopSubscriptions(); }

Frame* KorvaneEditorCommon::CreateEditorFrame(PluginUIRootInterface* root) {
  auto* editorRoot = dynamic_cast<PluginUIRoot*>(root);
  // A root of another type, or one with no root frame yet, gets no frame, and the caller receives
  // null.
  if (!editorRoot || !editorRoot->GetRootFrame()) return nullptr;
  return new KorvaneMainFrame(&mPlugin, this, editorRoot->GetRootFrame(), 0, 0);
}

Frame* KorvaneEditorCommon::CreateAboutFrame(PluginUIRootInterface* root) {
  auto* editorRoot = dynamic_cast<PluginUIRoot*>(root);
  if (!editorRoot || !editorRoot->GetRootFrame()) return nullptr;
  // The about picture's bitmap and size are looked up from the inventory at compile time.
  constexpr const bitmaps::Region& picture = bitmaps::RegionNamed("about picture");
  return new AboutFrame(editorRoot->GetRootFrame(), editorRoot->GetPage(), editorRoot,
                        AboutFrame::Content()
                            .Picture(picture.bitmap, picture.width, picture.height)
                            .Version("1.2x0")
                            .Notice(KorvaneProduct::kCopyright)
                            .Background(&kWhite),
                        nullptr);
}

void KorvaneEditorCommon::GetEditorSize(bool mono, std::int32_t& width, std::int32_t& height) const {
  // The mono flag is passed through, but the main frame's GetEditorSize ignores it, so both modes
  // get one size.
  const EditorLayoutSize size = KorvaneMainFrame::GetEditorSize(mono);
  width = size.width;
  height = size.height;
}
