// SPDX-License-Identifier: GPL-3.0-or-later
// Every object the window shows has one accessible interface for its whole
// life, as Qt's cache expects (it asserts one an object; a factory that asks
// the others for an interface files two): the program's factory, called
// through one of the test's that counts every interface it makes for each
// object, through the window's start, the engineering block, the
// fields' context menu, the about message, the error box and a long a^b, each
// tree walked as a screen reader walks it; every object is asked once, and
// every later question gets the one interface; no interface is made while
// another is being made. And a field's character boxes, which the window's
// interface lays out once a text, are where the field shows them; a
// message's text is read by the lines it shows.
#include <QAccessible>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QProgressBar>

#include <map>

#include "tests/qtest_try.h"
#include "ui/window_accessibility.h"
#include "ui_test_support.h"

using peskolin_test::Click;
using peskolin_test::Form;
using peskolin_test::MessageCatcher;

namespace {

// What each object was asked for: its class and how many interfaces were
// made for it.
struct Made {
  QString class_name;
  int interfaces = 0;
};

// The objects alive now and those gone, for one test's run; objects are told
// apart by address while they live.
struct Census {
  std::map<QObject*, Made> alive;
  std::vector<Made> gone;
  std::vector<QMetaObject::Connection> watching;
  int asked_while_making = 0;

  ~Census() {
    for (const auto& connection : watching) QObject::disconnect(connection);
  }

  void Count(QObject* object) {
    auto [entry, first] = alive.try_emplace(object, Made{QString::fromLatin1(object->metaObject()->className())});
    ++entry->second.interfaces;
    if (first) {
      watching.push_back(QObject::connect(object, &QObject::destroyed, [this, object] {
        if (const auto found = alive.find(object); found != alive.end()) {
          gone.push_back(found->second);
          alive.erase(found);
        }
      }));
    }
  }
  std::vector<Made> All() const {
    std::vector<Made> all = gone;
    for (const auto& [object, made] : alive) all.push_back(made);
    return all;
  }
};

Census* census = nullptr;

// The program's factory, asked before the one the application installed,
// with every interface it makes counted for its object, and every question
// it asks of the factories while it makes one.
int making = 0;
QAccessibleInterface* Counting(const QString& class_name, QObject* object) {
  if (census == nullptr) return nullptr;
  if (making > 0) ++census->asked_while_making;
  ++making;
  QAccessibleInterface* made = ui::WindowAccessible(class_name, object);
  --making;
  if (made != nullptr) census->Count(object);
  return made;
}

// Every interface under `root`, as a screen reader walks the tree: each
// child, its parent and what it says; every one the same when asked again.
void Walk(QAccessibleInterface* root, QStringList& faults) {
  if (root == nullptr || !root->isValid()) return;
  (void)root->text(QAccessible::Name);
  (void)root->state();
  (void)root->rect();
  (void)root->relations();
  (void)root->parent();
  if (QObject* object = root->object(); object != nullptr) {
    QAccessibleInterface* again = QAccessible::queryAccessibleInterface(object);
    if (again != root || QAccessible::accessibleInterface(QAccessible::uniqueId(root)) != root) {
      faults << QStringLiteral("%1 '%2' answered by another interface")
                    .arg(QLatin1String(object->metaObject()->className()), object->objectName());
    }
  }
  for (int i = 0; i < root->childCount(); ++i) Walk(root->child(i), faults);
}

void WalkWindow(QWidget& window, QStringList& faults) {
  Walk(QAccessible::queryAccessibleInterface(&window), faults);
  for (QWidget* widget : window.findChildren<QWidget*>()) (void)QAccessible::queryAccessibleInterface(widget);
}

QMenu* OpenMenu() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && menu->isVisible()) return menu;
  }
  return nullptr;
}

}  // namespace

class AccessibleInterfacesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QAccessible::installFactory(&Counting); }
  void cleanupTestCase() { QAccessible::removeFactory(&Counting); }

  void OneInterfaceForEveryObjectThroughTheWindowsLife() {
    Census counted;
    census = &counted;
    QStringList faults;
    {
      Form form;
      WalkWindow(form.window, faults);
      form.Find<QCheckBox>("CheckBox1")->click();
      WalkWindow(form.window, faults);

      // The fields' context menu, an item chosen with the arrow key as a
      // screen reader hears it.
      QLineEdit* field = form.Edit("Edit1");
      field->setText(QStringLiteral("12"));
      QContextMenuEvent open_menu(QContextMenuEvent::Keyboard, QPoint(4, 4), field->mapToGlobal(QPoint(4, 4)));
      QCoreApplication::sendEvent(field, &open_menu);
      PESKOLIN_QTRY(QTRY_VERIFY(OpenMenu() != nullptr));
      QMenu* menu = OpenMenu();
      QTest::keyClick(menu, Qt::Key_Down);
      WalkWindow(*menu, faults);
      menu->close();
      PESKOLIN_QTRY(QTRY_VERIFY(OpenMenu() == nullptr));

      // The about message, then the error box of the root of -1.
      for (const auto& [opener, a] : {std::pair{"Image1", u"7"}, std::pair{"Button21", u"-1"}}) {
        field->setText(QString::fromUtf16(a));
        MessageCatcher catcher([&faults](QWidget& open) {
          WalkWindow(open, faults);
          peskolin_test::PressEnter(open);
        });
        Click(form, opener);
        PESKOLIN_QTRY(QTRY_COMPARE(catcher.seen.size(), std::size_t{1}));
      }

      // A long a^b, with its progress bar over the result field.
      field->setText(QStringLiteral("0,99999976158142"));
      form.Edit("Edit2")->setText(QStringLiteral("2147483647"));
      Click(form, "Button1");
      const auto* bar = form.Find<QProgressBar>("Progress");
      PESKOLIN_QTRY(QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 30000));
      WalkWindow(form.window, faults);
      QTest::keyClick(field, Qt::Key_Escape);
      PESKOLIN_QTRY(QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 30000));
      WalkWindow(form.window, faults);
    }
    census = nullptr;

    // Objects and interfaces made, by class, for the record.
    std::map<QString, std::pair<int, int>> by_class;
    QStringList twice;
    for (const Made& made : counted.All()) {
      auto& [objects, interfaces] = by_class[made.class_name];
      ++objects;
      interfaces += made.interfaces;
      if (made.interfaces != 1) twice << QStringLiteral("%1: %2 interfaces").arg(made.class_name).arg(made.interfaces);
    }
    for (const auto& [name, counts] : by_class) {
      qInfo("%-28s %3d objects, %3d interfaces made", qPrintable(name), counts.first, counts.second);
    }
    QCOMPARE(counted.asked_while_making, 0);
    QCOMPARE(faults, QStringList());
    QCOMPARE(twice, QStringList());
    // The walk reached every kind the window shows.
    for (const char* kind : {"ui::TForm1", "QPushButton", "ui::PictureButton", "QCheckBox", "QLineEdit", "QLabel",
                             "QProgressBar", "QScrollBar", "QMenu", "QAction", "QTextEdit", "QMessageBox",
                             "QDialog", "QDialogButtonBox"}) {
      QVERIFY2(by_class.count(QLatin1String(kind)) == 1, kind);
    }
  }

  // A field's character boxes are where it shows its characters: side by
  // side, and the character at a point near the left of each box is that
  // box's, for a short text, and for a long one scrolled to its end and back
  // to its start (the boxes move with the text as the field scrolls it).
  void CharacterBoxesAreWhereTheFieldShowsTheCharacters() {
    Form form;
    QLineEdit* field = form.Edit("Edit1");
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(field)->textInterface();
    const QRect shown = field->contentsRect().translated(field->mapToGlobal(QPoint(0, 0)));
    struct Case {
      QString text;
      int caret;
    };
    const Case cases[] = {{QStringLiteral("-12,5E+300"), 10}, {QString(400, u'7'), 400}, {QString(400, u'7'), 0}};
    for (const Case& shown_case : cases) {
      field->setText(shown_case.text);
      field->setCursorPosition(shown_case.caret);
      (void)text->characterRect(0);  // asked before the field has scrolled
      field->repaint();              // where it scrolls its text
      QStringList faults;
      int in_sight = 0;
      QRect before;
      for (int offset = 0; offset < text->characterCount(); ++offset) {
        const QRect box = text->characterRect(offset);
        if (box.width() <= 0) faults << QStringLiteral("%1: empty").arg(offset);
        if (offset > 0 && std::abs(box.left() - before.right() - 1) > 1) {
          faults << QStringLiteral("%1: at %2, after %3").arg(offset).arg(box.left()).arg(before.right());
        }
        before = box;
        const QPoint near_left(box.left() + box.width() / 4, box.center().y());
        if (!shown.contains(near_left)) continue;  // scrolled out of sight
        ++in_sight;
        if (text->offsetAtPoint(near_left) != offset) {
          faults << QStringLiteral("%1: the character at its box is %2").arg(offset).arg(text->offsetAtPoint(near_left));
        }
      }
      QVERIFY2(in_sight > 0, qPrintable(shown_case.text));
      QCOMPARE(faults, QStringList());
    }
  }

  // The about message's text view, read by lines as it shows them (the text
  // wraps on the test's 800-pixel screen), its characters inside it, and
  // never written into by a screen reader: it is read-only.
  void MessageTextReadByItsShownLines() {
    Form form;
    QStringList lines;
    QString whole;
    QString after_edit;
    bool characters_inside = false;
    MessageCatcher catcher([&](QWidget& open) {
      auto* view = open.findChild<QTextEdit*>();
      QAccessibleInterface* accessible = view != nullptr ? QAccessible::queryAccessibleInterface(view) : nullptr;
      if (accessible != nullptr && accessible->textInterface() != nullptr) {
        QAccessibleTextInterface* text = accessible->textInterface();
        whole = text->text(0, text->characterCount());
        int start = 0;
        int end = 0;
        for (int offset = 0; offset < text->characterCount() && lines.size() < 10; offset = end) {
          lines << text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
          if (end <= offset) break;
        }
        const QRect box = accessible->rect();
        characters_inside = box.contains(text->characterRect(0)) &&
                            box.contains(text->characterRect(text->characterCount() - 1));
        accessible->editableTextInterface()->insertText(0, QStringLiteral("9"));
        accessible->setText(QAccessible::Value, QStringLiteral("8"));
        after_edit = view->toPlainText();
      }
      peskolin_test::PressEnter(open);
    });
    Click(form, "Image1");
    PESKOLIN_QTRY(QTRY_COMPARE(catcher.seen.size(), std::size_t{1}));
    QCOMPARE(whole, peskolin_test::Q(ui::kAboutMessage));
    QVERIFY2(lines.size() > 1, qPrintable(lines.join(u'|')));
    QCOMPARE(lines.join(QString()), whole);
    QVERIFY(characters_inside);
    QCOMPARE(after_edit, whole);
  }
};

PESKOLIN_WINDOW_TEST(AccessibleInterfacesTest);
#include "accessible_interfaces_test.moc"
