// SPDX-License-Identifier: GPL-3.0-or-later
// The two message windows: title, text, icon, buttons, the ways to close
// them, plain text, and size limits for the longest texts a field can hold.
#include <QClipboard>
#include <QDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>

#include <functional>

#include "app/message_windows.h"
#include "calc/errors.h"
#include "tests/qtest_try.h"
#include "ui_test_support.h"

using peskolin_test::ConversionErrorInErrorBox;
using peskolin_test::Focused;
using peskolin_test::InErrorBox;
using peskolin_test::MessageCatcher;
using peskolin_test::Q;
using peskolin_test::SeenMessage;

namespace {

std::u16string U(const QString& text) { return text.toStdU16String(); }

// The error box's message for an operand text, as the shell shows it.
std::u16string InvalidOperandBox(const QString& operand) {
  return calc::ErrorBoxText(calc::InvalidFloatText(U(operand)).Message());
}

// What an error box was, read from the QMessageBox while it was open.
struct SeenBox {
  QString object_name;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool icon_pixmap = false;
  QMessageBox::StandardButtons buttons;
  int button_count = 0;
  bool ok_is_default = false;
  bool ok_is_escape = false;
  Qt::TextFormat format = Qt::AutoText;
  Qt::WindowModality modality = Qt::NonModal;
  bool parentless = false;
  // Drawn by Qt whatever the platform theme: from Qt 6.6 a message box may
  // be handed to the theme's native dialog unless told not to.
  bool never_native = false;
  QRect frame;
  QRect ok_button;  // in the box's coordinates
  bool ok_visible = false;
  // What is on the screen: the box's label, or the text view standing in
  // for it, never both.
  bool label_shown = false;
  QString shown_text;  // the label's selection of all its text, or the view's text
  bool view_shown = false;
  bool view_wraps_within = false;  // no line wider than the view
  int view_scroll_range = 0;
  QRect text_area;  // where the label or the view is, in the box's coordinates
};

// Shows the error box with `text`, reads it once it is open, then runs
// `close` on it (Enter to the focused control by default). Returns what was
// seen; `seen` counts the boxes.
struct BoxCatcher {
  int seen = 0;
  SeenBox box;
  std::function<void(QMessageBox&)> close = [](QMessageBox& open) { peskolin_test::PressEnter(open); };

  void Show(std::u16string_view text) {
    const MessageCatcher catcher([this](QWidget& open) {
      auto* error_box = qobject_cast<QMessageBox*>(&open);
      QVERIFY(error_box != nullptr);
      ++seen;
      Read(*error_box);
      close(*error_box);
    });
    app::ShowErrorBox(text);  // returns only once closed
  }

 private:
  void Read(QMessageBox& open) {
    box.object_name = open.objectName();
    box.title = open.windowTitle();
    box.text = open.text();
    box.icon = open.icon();
    box.icon_pixmap = !open.iconPixmap().isNull();
    box.buttons = open.standardButtons();
    box.button_count = static_cast<int>(open.buttons().size());
    QAbstractButton* ok = open.button(QMessageBox::Ok);
    box.ok_is_default = ok != nullptr && open.defaultButton() == ok;
    box.ok_is_escape = ok != nullptr && open.escapeButton() == ok;
    if (ok != nullptr) {
      box.ok_visible = ok->isVisible();
      box.ok_button = QRect(ok->mapTo(&open, QPoint(0, 0)), ok->size());
    }
    box.format = open.textFormat();
    box.modality = open.windowModality();
    box.parentless = open.parentWidget() == nullptr;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    box.never_native = open.testOption(QMessageBox::Option::DontUseNativeDialog);
#else
    box.never_native = true;
#endif
    box.frame = open.frameGeometry();
    auto* label = open.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    box.label_shown = label != nullptr && label->isVisible();
    if (box.label_shown) {
      // What the label displays, read back as characters: markup would
      // have been rendered and so lost.
      label->setSelection(0, static_cast<int>(label->text().size()));
      box.shown_text = label->selectedText();
      box.text_area = QRect(label->mapTo(&open, QPoint(0, 0)), label->size());
    }
    auto* view = open.findChild<QTextEdit*>(QStringLiteral("Text"));
    box.view_shown = view != nullptr && view->isVisible();
    if (box.view_shown) {
      box.shown_text = view->toPlainText();
      box.view_wraps_within = view->document()->idealWidth() <= view->viewport()->width();
      box.view_scroll_range = view->verticalScrollBar()->maximum();
      box.text_area = QRect(view->mapTo(&open, QPoint(0, 0)), view->size());
    }
  }
};

// The ways a user closes either message window: OK is both the default and
// the cancel button, so Enter, keypad Enter and Esc close it wherever the
// focus is, and Space does on OK, where the focus starts; so do a click on
// OK, the window manager's close box, and Enter after a click into the text.
QAbstractButton* OkButton(QWidget& open) {
  if (auto* box = qobject_cast<QMessageBox*>(&open)) return box->button(QMessageBox::Ok);
  return open.findChild<QPushButton*>(QStringLiteral("OK"));
}
void ClickIntoTheText(QWidget& open) {
  QWidget* text = open.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (text == nullptr || !text->isVisible()) text = open.findChild<QTextEdit*>(QStringLiteral("Text"))->viewport();
  QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, text->height() / 2));
}
struct CloseWay {
  const char* name;
  void (*close)(QWidget& open);
};
const CloseWay kCloseWays[] = {
    {"Enter", [](QWidget& open) { QTest::keyClick(Focused(open), Qt::Key_Return); }},
    {"keypad Enter", [](QWidget& open) { QTest::keyClick(Focused(open), Qt::Key_Enter); }},
    {"Esc", [](QWidget& open) { QTest::keyClick(Focused(open), Qt::Key_Escape); }},
    {"Space on OK", [](QWidget& open) { QTest::keyClick(Focused(open), Qt::Key_Space); }},
    {"click on OK", [](QWidget& open) { QTest::mouseClick(OkButton(open), Qt::LeftButton); }},
    {"close box", [](QWidget& open) { open.close(); }},  // what the window manager asks for
    {"Enter in the text",
     [](QWidget& open) {
       ClickIntoTheText(open);
       QTest::keyClick(Focused(open), Qt::Key_Return);
     }},
};

// A style that puts icons on dialog buttons or not, whatever its base does.
class ButtonIconsStyle final : public QProxyStyle {
 public:
  ButtonIconsStyle(const QString& base, bool icons) : QProxyStyle(base), icons_(icons) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return icons_ ? 1 : 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }

 private:
  bool icons_;
};

}  // namespace

class MessagesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The window side's own texts, pinned once; the other tests read them
  // from ui/texts.h. The caption, which follows the project's version, is
  // pinned for two versions by ui-caption-follows-project-version.
  void WindowTexts() {
    QCOMPARE(Q(ui::kApplicationTitle), QStringLiteral("ПЕСКОЛИН"));
    QCOMPARE(Q(ui::kOkButtonCaption), QStringLiteral("OK"));
    QCOMPARE(Q(ui::kUnknownExceptionMessage), QStringLiteral("Unknown exception"));
    QCOMPARE(Q(ui::kMessageTextName), QStringLiteral("Текст сообщения"));
    // The about message: one line of credits that names the program.
    QVERIFY(Q(ui::kAboutMessage).contains(QStringLiteral("ПЕСКОЛИН")));
    QVERIFY(!Q(ui::kAboutMessage).contains(QChar(u'\n')));
  }

  void InformationMessage() {
    MessageCatcher catcher;
    app::ShowInformationMessage(calc::kMissingOperandMessage);
    QCOMPARE(catcher.seen.size(), std::size_t{1});
    const SeenMessage& seen = catcher.seen.front();
    QCOMPARE(seen.object_name, QStringLiteral("InformationMessage"));
    QCOMPARE(seen.title, Q(ui::kApplicationTitle));
    QCOMPARE(seen.text, Q(calc::kMissingOperandMessage));  // no full stop added
    QVERIFY(!seen.icon_shown);
    QCOMPARE(seen.buttons, QStringList{Q(ui::kOkButtonCaption)});
    QVERIFY(seen.modal);
    // Centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(std::abs(seen.geometry.center().x() - screen.center().x()) <= 2);
    QVERIFY(std::abs(seen.geometry.center().y() - screen.center().y()) <= 2);
    // Wide enough for a window manager's title bar to show the caption
    // whole in the application's font made bold and in GNOME's title font
    // (Cantarell Bold 11 pt, or what fontconfig gives for it), which mutter
    // centres between its buttons: two on either side (minimise and close),
    // each a line and a half wide.
    QFont application = QApplication::font();
    application.setBold(true);
    QFont gnome(QStringLiteral("Cantarell"));
    gnome.setPointSize(11);
    gnome.setBold(true);
    for (const QFont& font : {application, gnome}) {
      const QFontMetrics title(font);
      QVERIFY2(seen.geometry.width() >= title.horizontalAdvance(seen.title) + 2 * 2 * (title.height() * 3 / 2),
               qPrintable(QStringLiteral("%1 pixels wide, the caption %2 in %3 %4 pt")
                              .arg(seen.geometry.width()).arg(title.horizontalAdvance(seen.title))
                              .arg(QFontInfo(font).family()).arg(font.pointSizeF())));
    }
  }

  // Each way of closing, on each window: the call returns, nothing modal
  // is left.
  void MessageWindowsClose_data() {
    QTest::addColumn<bool>("error_box");
    QTest::addColumn<int>("way");
    for (int way = 0; way < static_cast<int>(std::size(kCloseWays)); ++way) {
      QTest::addRow("information message: %s", kCloseWays[way].name) << false << way;
      QTest::addRow("error box: %s", kCloseWays[way].name) << true << way;
    }
  }
  void MessageWindowsClose() {
    QFETCH(bool, error_box);
    QFETCH(int, way);
    MessageCatcher catcher(kCloseWays[way].close);
    if (error_box) {
      app::ShowErrorBox(calc::ErrorBoxText(calc::kOverflowMessage));  // returns only once closed
    } else {
      app::ShowInformationMessage(calc::kDivisionByZeroMessage);
    }
    QCOMPARE(catcher.seen.size(), std::size_t{1});
    QCOMPARE(catcher.seen.front().object_name, error_box ? QStringLiteral("ErrorBox") : QStringLiteral("InformationMessage"));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  // The toolkit's message box with the stop icon and one OK button, owned by
  // the application, and the text whole through QMessageBox::text().
  void ErrorBox() {
    BoxCatcher catcher;
    catcher.Show(calc::ErrorBoxText(calc::kInvalidOpMessage));
    QCOMPARE(catcher.seen, 1);
    const SeenBox& seen = catcher.box;
    QCOMPARE(seen.object_name, QStringLiteral("ErrorBox"));
    QCOMPARE(seen.title, Q(ui::kApplicationTitle));
    QCOMPARE(seen.text, InErrorBox(calc::kInvalidOpMessage));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QVERIFY(seen.icon_pixmap);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.button_count, 1);
    QVERIFY(seen.ok_is_default);
    QVERIFY(seen.ok_is_escape);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QVERIFY(seen.parentless);
    QVERIFY(seen.never_native);
    // An ordinary message is the box's own label.
    QVERIFY(seen.label_shown);
    QVERIFY(!seen.view_shown);
    QCOMPARE(seen.shown_text, seen.text);
  }

  // The message can be copied as it is: a click into it, Ctrl+A, Ctrl+C.
  void ErrorBoxTextCopies() {
    QGuiApplication::clipboard()->clear();
    BoxCatcher catcher;
    QString focused;
    catcher.close = [&focused](QMessageBox& open) {
      auto* label = open.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, label->height() / 2));
      focused = open.focusWidget() != nullptr ? open.focusWidget()->objectName() : QString();
      QTest::keyClick(Focused(open), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(Focused(open), Qt::Key_C, Qt::ControlModifier);
      QTest::keyClick(Focused(open), Qt::Key_Return);
    };
    catcher.Show(InvalidOperandBox(QStringLiteral("1,5x")));
    QCOMPARE(focused, QStringLiteral("qt_msgbox_label"));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             ConversionErrorInErrorBox(QStringLiteral("1,5x"), calc::kNotAFloatReason));
  }

  // Markup a user pasted is shown as the characters it is made of.
  void PlainTextAlways_data() {
    QTest::addColumn<QString>("operand");
    QTest::newRow("bold and image") << QStringLiteral("<b>x</b><img src=x>");
    QTest::newRow("bold") << QStringLiteral("<b>x</b>");
    QTest::newRow("image") << QStringLiteral("<img src=\"file:///etc/passwd\">");
    QTest::newRow("entity") << QStringLiteral("&amp;&lt;");
    QTest::newRow("rich text sniffing") << QStringLiteral("<html><body><h1>1</h1>");
  }
  void PlainTextAlways() {
    QFETCH(QString, operand);
    const QString expected = ConversionErrorInErrorBox(operand, calc::kNotAFloatReason);
    BoxCatcher catcher;
    catcher.Show(InvalidOperandBox(operand));
    QCOMPARE(catcher.box.format, Qt::PlainText);
    QCOMPARE(catcher.box.text, expected);
    QCOMPARE(catcher.box.shown_text, expected);
    // The information message too.
    MessageCatcher information;
    app::ShowInformationMessage(U(operand));
    QCOMPARE(information.seen.front().text, operand);
  }

  // The longest text a field holds (32767 characters), with and without
  // blanks, and a shorter text of words: the box wraps it, never wider than
  // half the screen nor a line wider than its view, scrolls once it is
  // taller than two thirds of the screen, and stays on the screen with its
  // button.
  void LongTextsStayOnScreen_data() {
    QTest::addColumn<QString>("operand");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("one unbroken run") << QString(32767, QChar(u'9')) << true;
    QTest::newRow("words") << QStringLiteral("12345 ").repeated(5461) << true;
    QTest::newRow("5000 characters of words")
        << QStringLiteral("12345 ").repeated(833) + QStringLiteral("12") << true;
    QTest::newRow("a run longer than a line") << QString(200, QChar(u'7')) << false;
  }
  void LongTextsStayOnScreen() {
    QFETCH(QString, operand);
    QFETCH(bool, scrolls);
    BoxCatcher catcher;
    catcher.Show(InvalidOperandBox(operand));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const SeenBox& seen = catcher.box;
    qInfo("screen %dx%d, box %dx%d, text area %dx%d", screen.width(), screen.height(), seen.frame.width(),
          seen.frame.height(), seen.text_area.width(), seen.text_area.height());
    QVERIFY2(screen.contains(seen.frame), qPrintable(QStringLiteral("%1x%2").arg(seen.frame.width()).arg(seen.frame.height())));
    QVERIFY(seen.frame.width() <= screen.width() / 2 + 80);
    QVERIFY(std::abs(seen.frame.center().x() - screen.center().x()) <= 3);
    QVERIFY(std::abs(seen.frame.center().y() - screen.center().y()) <= 3);
    QVERIFY(seen.text_area.height() <= screen.height() * 2 / 3 + 2);
    QVERIFY(seen.text == ConversionErrorInErrorBox(operand, calc::kNotAFloatReason));
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The whole text on view, wrapped inside the box, beside the icon and
    // above the button.
    QVERIFY(seen.view_shown);
    QVERIFY(!seen.label_shown);
    QCOMPARE(seen.shown_text, seen.text);
    QVERIFY(seen.view_wraps_within);
    QCOMPARE(seen.view_scroll_range > 0, scrolls);
    QVERIFY(seen.text_area.width() >= screen.width() / 4);  // not squeezed beside the icon
    QVERIFY(seen.ok_visible);
    QVERIFY(QRect(QPoint(0, 0), seen.frame.size()).contains(seen.ok_button));
    QVERIFY(seen.ok_button.top() >= seen.text_area.bottom());
  }

  // The OK buttons look alike in both windows: with the style's own icon
  // where the style puts icons on dialog buttons (KDE's, and Qt's own styles
  // under a desktop's platform theme), without one where it does not
  // (GNOME's), as in every other dialog on that desktop.
  void OkButtonsAlike_data() {
    QTest::addColumn<int>("icons");  // the style's hint: 1 with icons, 0 without, -1 the style's own
    QTest::newRow("the application's style") << -1;
    QTest::newRow("dialog buttons with icons") << 1;
    QTest::newRow("dialog buttons without icons") << 0;
  }
  void OkButtonsAlike() {
    QFETCH(int, icons);
    const QString style_name = QApplication::style()->name();
    if (icons >= 0) QApplication::setStyle(new ButtonIconsStyle(style_name, icons == 1));
    const auto restore = qScopeGuard([&] {
      if (icons >= 0) QApplication::setStyle(style_name);
    });
    const bool style_icons = QApplication::style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons) != 0;
    const auto ok_icon = [](QWidget& open) {
      const QAbstractButton* ok = OkButton(open);
      return ok == nullptr || ok->icon().isNull() ? QImage() : ok->icon().pixmap(16).toImage();
    };
    QImage information_icon, box_icon;
    {
      MessageCatcher catcher([&](QWidget& open) {
        information_icon = ok_icon(open);
        peskolin_test::PressEnter(open);
      });
      app::ShowInformationMessage(calc::kDivisionByZeroMessage);
    }
    BoxCatcher box;
    box.close = [&](QMessageBox& open) {
      box_icon = ok_icon(open);
      peskolin_test::PressEnter(open);
    };
    box.Show(calc::ErrorBoxText(calc::kOverflowMessage));
    qInfo("style %s, dialog buttons with icons: %s; OK icon in the information message: %s, in the error box: %s",
          qPrintable(style_name), style_icons ? "yes" : "no", information_icon.isNull() ? "none" : "yes",
          box_icon.isNull() ? "none" : "yes");
    QCOMPARE(!box_icon.isNull(), style_icons);
    QCOMPARE(!information_icon.isNull(), style_icons);
    QVERIFY(information_icon == box_icon);
  }

  void ShortTextsAreNotStretched() {
    MessageCatcher catcher;
    app::ShowInformationMessage(u"x");
    QVERIFY(catcher.seen.front().geometry.width() < 300);
    BoxCatcher box;
    box.Show(calc::ErrorBoxText(calc::kOverflowMessage));
    QVERIFY(box.box.frame.width() < 400);
    QVERIFY(box.box.frame.height() < 150);
  }

  // After either window the window that was active is active again.
  void ActivationReturns() {
    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    {
      MessageCatcher catcher;
      app::ShowInformationMessage(calc::kMissingOperandMessage);
    }
    PESKOLIN_QTRY(QTRY_COMPARE(QApplication::activeWindow(), &window));
    BoxCatcher catcher;
    catcher.Show(calc::ErrorBoxText(calc::kOverflowMessage));
    QCOMPARE(catcher.seen, 1);
    PESKOLIN_QTRY(QTRY_COMPARE(QApplication::activeWindow(), &window));
  }
};

PESKOLIN_WINDOW_TEST(MessagesTest);
#include "messages_test.moc"
