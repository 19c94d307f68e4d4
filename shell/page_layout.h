// Puts a page's controls in Qt layouts that still scroll with the page's
// scroll manager.  The layout goes on one content widget, a child of the
// page at its top left corner; the content always takes the size its layout
// asks for (texts are never cut off), and every time that size changes (a
// panel shown or hidden, a longer text) the scroll manager is told, so a page
// taller or wider than the view scrolls to every control.  The scroll manager
// moves the content widget as it moves any child of the page.
//
//   auto* rows = new QGridLayout;
//   rows->addWidget(new QLabel("SSID"), 0, 0);
//   rows->addWidget(ssid_, 0, 1);
//   SetPageLayout(this, ScrollManager(), rows);
//
// The controls become children of the content widget: pages and tests find
// them by object name with findChild as before.
#pragma once

class CScrollManager;
class QLabel;
class QLayout;
class QString;
class QWidget;

// Returns the content widget (object name "pageContent").  `scroll` may be
// null (a page without one).
QWidget* SetPageLayout(QWidget* page, CScrollManager* scroll, QLayout* layout);

// Lays the content out again at once, after a part of it was shown, hidden
// or resized, and tells the scroll manager its size (the layout would
// otherwise do so only when the event loop next runs, and a hidden page
// only when it is shown).
void UpdatePageLayout(QWidget* content, CScrollManager* scroll);

// The label of a row for a layout to place: named "label_" + the control's
// object name, so tests and binders find it, with the control as its buddy,
// so messages about the control name the field by it.
QLabel* FieldLabel(const QString& text, QWidget* control);
