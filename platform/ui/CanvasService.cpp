#include "platform/ui/CanvasService.h"

#include "platform/input/Input.h"
#include "platform/ui/Font.h"

namespace by {

void CanvasService::BeginFrame() {
  Canvas* c = Canvas::Current();
  // A new canvas (a new scene): presses on the old one mean nothing there.
  if (c != canvas_.get()) events_.Clear();
  canvas_ = c;
  if (c) c->Layout();
  events_.Process(Input::pointerEvents());
}

void CanvasService::FillDrawList(UiDrawList& list) {
  std::shared_ptr<Font> font = Font::Default();
  const uint64_t gen = font ? font->generation() : 0;
  list.Clear();
  PopulateCanvas(list);
  // The glyph atlas grew or was cleared while texts baked glyphs: earlier texture
  // rectangles in the list are stale, so fill it once more (the atlas has room now).
  if (font && font->generation() != gen) {
    list.Clear();
    PopulateCanvas(list);
  }
  DrawUiOverlay(list);
}

void CanvasService::Render() { FillDrawList(CurrentUiDrawList()); }

}  // namespace by
