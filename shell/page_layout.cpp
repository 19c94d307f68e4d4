/*
 * Wraps a page's layout in one content widget kept at the size its layout asks for, and keeps the
 * scroll manager's display size equal to that widget's size. The size is reported when the layout
 * is set, on every later resize through an event filter, and at once when UpdatePageLayout is
 * called.
 */
#include "shell/page_layout.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QWidget>

#include "shell/scroll_manager.h"

namespace {

// Tells the scroll manager the content's size whenever the layout resizes it.
class ContentSizeWatcher : public QObject {
 public:
  // Parented to the content widget, so the watcher is deleted along with it.
  ContentSizeWatcher(QWidget* content, CScrollManager* scroll) : QObject(content), scroll_(scroll) {
    content->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      const QSize size = static_cast<QWidget*>(watched)->size();
      scroll_->SetDisplaySize(size.width(), size.height());
    }
    // Returns false so the resize still reaches the content widget itself.
    return false;
  }

 private:
  CScrollManager* scroll_;
};

}  // namespace

QWidget* SetPageLayout(QWidget* page, CScrollManager* scroll, QLayout* layout) {
  auto* content = new QWidget(page);
  content->setObjectName(QStringLiteral("pageContent"));
  // The content is as large as its controls need, never squeezed to the view.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  content->setLayout(layout);
  if (scroll) new ContentSizeWatcher(content, scroll);
  // Activating now applies the fixed size, so the first size reported is the layout's rather than
  // the new widget's default.
  layout->activate();
  if (scroll) scroll->SetDisplaySize(content->width(), content->height());
  return content;
}

void UpdatePageLayout(QWidget* content, CScrollManager* scroll) {
  if (!content || !content->layout()) return;
  content->layout()->activate();
  if (scroll) scroll->SetDisplaySize(content->width(), content->height());
}

QLabel* FieldLabel(const QString& text, QWidget* control) {
  auto* label = new QLabel(text);
  label->setObjectName(QStringLiteral("label_") + control->objectName());
  label->setBuddy(control);
  return label;
}
