// The two message windows: title, text, icon, buttons, the ways to close
// them, plain text, and size limits for the longest texts a field can hold.
#include <QDialog>
#include <QScreen>

#include "app/message_windows.h"
#include "calc/errors.h"
#include "ui_test_support.h"

using peskolin_test::MessageCatcher;
using peskolin_test::SeenMessage;

namespace {

std::u16string U(const QString& text) { return text.toStdU16String(); }

}  // namespace

class MessagesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void InformationMessage() {
    MessageCatcher catcher;
    app::ShowInformationMessage(u"не задан операнд");
    QCOMPARE(catcher.seen.size(), std::size_t{1});
    const SeenMessage& seen = catcher.seen.front();
    QCOMPARE(seen.object_name, QStringLiteral("InformationMessage"));
    QCOMPARE(seen.title, QStringLiteral("ПЕСКОЛИН"));
    QCOMPARE(seen.text, QStringLiteral("не задан операнд"));  // no full stop added
    QVERIFY(!seen.icon_shown);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(seen.modal);
    // Centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(std::abs(seen.geometry.center().x() - screen.center().x()) <= 2);
    QVERIFY(std::abs(seen.geometry.center().y() - screen.center().y()) <= 2);
  }

  // Enter, Esc and Space close it (OK is both the default and the cancel
  // button); so do a click on OK and the close box.
  void InformationMessageCloses_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Space on OK") << int(Qt::Key_Space);
  }
  void InformationMessageCloses() {
    QFETCH(int, key);
    MessageCatcher catcher(key);
    app::ShowInformationMessage(u"На ноль делить нельзя");  // returns only once closed
    QCOMPARE(catcher.seen.size(), std::size_t{1});
  }
  void InformationMessageClosesByClickAndCloseBox() {
    for (const bool click : {true, false}) {
      QTimer::singleShot(20, [click] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal != nullptr);
        if (click) {
          QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
        } else {
          modal->close();  // what the window manager's close box asks for
        }
      });
      app::ShowInformationMessage(u"x");
      QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
  }

  void ErrorBox() {
    MessageCatcher catcher;
    app::ShowErrorBox(calc::ErrorBoxText(calc::kInvalidOpMessage));
    QCOMPARE(catcher.seen.size(), std::size_t{1});
    const SeenMessage& seen = catcher.seen.front();
    QCOMPARE(seen.object_name, QStringLiteral("ErrorBox"));
    QCOMPARE(seen.title, QStringLiteral("ПЕСКОЛИН"));
    QCOMPARE(seen.text, QStringLiteral("Invalid floating point operation."));
    QVERIFY(seen.icon_shown);
    QCOMPARE(seen.buttons.size(), 1);
    QVERIFY(seen.modal);
  }

  // Markup a user pasted is shown as the characters it is made of.
  void PlainTextAlways_data() {
    QTest::addColumn<QString>("operand");
    QTest::newRow("bold") << QStringLiteral("<b>x</b>");
    QTest::newRow("image") << QStringLiteral("<img src=\"file:///etc/passwd\">");
    QTest::newRow("entity") << QStringLiteral("&amp;&lt;");
    QTest::newRow("rich text sniffing") << QStringLiteral("<html><body><h1>1</h1>");
  }
  void PlainTextAlways() {
    QFETCH(QString, operand);
    MessageCatcher catcher;
    app::ShowErrorBox(calc::ErrorBoxText(calc::InvalidFloatText(U(operand)).Message()));
    QCOMPARE(catcher.seen.front().text, QStringLiteral("'%1' is not a valid floating point value.").arg(operand));
  }

  // The longest text a field holds (32767 characters), with and without
  // blanks: the box wraps it and stays on the screen with its button.
  void LongTextsStayOnScreen_data() {
    QTest::addColumn<QString>("operand");
    QTest::newRow("one unbroken run") << QString(32767, QChar(u'9'));
    QTest::newRow("words") << QStringLiteral("12345 ").repeated(5461);
  }
  void LongTextsStayOnScreen() {
    QFETCH(QString, operand);
    MessageCatcher catcher;
    app::ShowErrorBox(calc::ErrorBoxText(calc::InvalidFloatText(U(operand)).Message()));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const SeenMessage& seen = catcher.seen.front();
    QVERIFY2(screen.contains(seen.geometry), qPrintable(QStringLiteral("%1x%2").arg(seen.geometry.width()).arg(seen.geometry.height())));
    QVERIFY(seen.geometry.width() <= screen.width() / 2 + 80);
    QCOMPARE(seen.text.size(), operand.size() + 39);
  }

  void ShortTextsAreNotStretched() {
    MessageCatcher catcher;
    app::ShowInformationMessage(u"x");
    QVERIFY(catcher.seen.front().geometry.width() < 300);
  }
};

PESKOLIN_TEST_MAIN(MessagesTest)
#include "messages_test.moc"
