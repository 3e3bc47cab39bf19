// The tray menu, the start-up request and the program's addresses, on the offscreen platform.
#include "host/app/TvDataBus.h"
#include "host/app/TvHttpClient.h"
#include "host/app/TvTrayMenu.h"
#include "host/app/TvTrayWidget.h"
#include "tests/host/TestApplication.h"
#include "tests/host/UrlCatcher.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

using namespace tolvaran;

namespace {

TEST(TrayMenu, SixActionsInOrderEachWithItsIconAndText) {
  test_application();
  TvTrayMenu menu;
  const QList<QAction*> actions = menu.actions();
  // The expected labels in menu order, built from UTF-8.
  const char* const texts[] = {u8"官网", u8"论坛", u8"关于", u8"左上角", u8"右上角", u8"退出"};
  ASSERT_EQ(actions.size(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(actions[i]->text(), QString::fromUtf8(texts[i])) << i;
    EXPECT_FALSE(actions[i]->icon().isNull()) << i;
    // A pixmap at 16 x 16 shows the icon actually draws from the resources, not only that one was
    // set.
    EXPECT_FALSE(actions[i]->icon().pixmap(16, 16).isNull()) << "icon " << i << " drawn from the resources";
  }
  TvTrayWidget tray;
  EXPECT_FALSE(tray.icon().isNull());
  EXPECT_EQ(tray.contextMenu(), tray.menu());
}

// The menu's back_to_mainwidget and the icon's tray_double_click are slots that nothing connects
// and that do nothing: a double click on the icon changes nothing.
TEST(TrayMenu, TheEmptySlotsAreThereAndChangeNothing) {
  test_application();
  TvTrayWidget tray;
  int moves = 0;
  // Either corner move counts; still zero at the end means neither slot nor the activation moved
  // the window.
  QObject::connect(TvDataBus::instance(), &TvDataBus::move_to_left_signal, &tray, [&moves] { ++moves; });
  QObject::connect(TvDataBus::instance(), &TvDataBus::move_to_right_signal, &tray, [&moves] { ++moves; });
  // invokeMethod returns true only when a slot of that name exists, so these two check that the
  // slots are there.
  EXPECT_TRUE(QMetaObject::invokeMethod(tray.menu(), "back_to_mainwidget"));
  EXPECT_TRUE(QMetaObject::invokeMethod(
      &tray, "tray_double_click", Q_ARG(QSystemTrayIcon::ActivationReason, QSystemTrayIcon::DoubleClick)));
  // Emitted directly, as a real double click on the icon would be.
  emit tray.activated(QSystemTrayIcon::DoubleClick);
  QCoreApplication::processEvents();
  EXPECT_EQ(moves, 0);
  EXPECT_EQ(tray.menu()->actions().size(), 6);
  EXPECT_FALSE(tray.menu()->isVisible());
}

// The menu opens at the pointer on the icon, toward the monitor's inside, whatever Qt takes the
// available area to be.
TEST(TrayMenu, OpensAtTheAnchorInsideTheMonitorThatHoldsIt) {
  struct Case {
    const char* name;
    QPoint anchor;
    QRect monitor, want;
  };
  const QSize size(133, 138);
  const QRect primary(1920, 0, 2560, 1440);
  // For example, an anchor at 4468 on a monitor ending at 4480 leaves no room for 133 pixels, so
  // the menu opens leftward from 4468 - 133 = 4335; at y 1068 on a 1080-high monitor it opens
  // upward from 1068 - 138 = 930; a monitor smaller than the menu puts it at the monitor's origin.
  const Case cases[] = {
      {"a top panel's right end", {4468, 15}, primary, {4335, 15, 133, 138}},
      {"a top panel's left end", {1930, 15}, primary, {1930, 15, 133, 138}},
      {"a bottom tray's right end", {1910, 1068}, {0, 0, 1920, 1080}, {1777, 930, 133, 138}},
      {"a left panel's foot", {15, 1428}, {0, 0, 2560, 1440}, {15, 1290, 133, 138}},
      {"a monitor below another", {2548, 1455}, {0, 1440, 2560, 1080}, {2415, 1455, 133, 138}},
      {"a monitor smaller than the menu", {10, 10}, {0, 0, 100, 100}, {0, 0, 133, 138}},
  };
  for (const Case& c : cases) EXPECT_EQ(menu_at(c.anchor, size, c.monitor), c.want) << c.name;
}

TEST(TrayMenu, QuitEndsTheEventLoopWithZero) {
  test_application();
  TvTrayMenu menu;
  // A zero-delay timer fires only once exec() runs, so the last entry, quit, is triggered inside
  // the running loop.
  QTimer::singleShot(0, &menu, [&menu] { menu.actions().last()->trigger(); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST(TrayMenu, EmptyAddressesOpenNothingAndSetOnesOpen) {
  test_application();
  UrlCatcher catcher;
  // Opened http and https addresses reach the catcher instead of a browser.
  for (const char* scheme : {"http", "https"})
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
  TvTrayMenu menu;
  // Set but empty, which must count as no address.
  qputenv("TOLVARAN_HOME_PAGE", "");
  qputenv("TOLVARAN_FORUM", "");
  menu.office_web();
  menu.office_bbs();
  EXPECT_TRUE(catcher.opened.isEmpty());
  qputenv("TOLVARAN_HOME_PAGE", "http://home.invalid/");
  qputenv("TOLVARAN_FORUM", "http://forum.invalid/");
  menu.office_web();
  menu.office_bbs();
  ASSERT_EQ(catcher.opened.size(), 2);
  EXPECT_EQ(catcher.opened[0], QUrl(QStringLiteral("http://home.invalid/")));
  EXPECT_EQ(catcher.opened[1], QUrl(QStringLiteral("http://forum.invalid/")));
  // Handlers and variables are put back so that later tests see the defaults.
  for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  qunsetenv("TOLVARAN_HOME_PAGE");
  qunsetenv("TOLVARAN_FORUM");
}

// Counts the requests a local server receives while the event loop runs for a while.
QStringList requests_received(const QByteArray& web_service_host, QTcpServer& server) {
  qputenv("TOLVARAN_WEB_SERVICE_HOST", web_service_host);
  QStringList lines;
  // Each connection answers its GET line with an empty 204 and closes; other header lines are read
  // and dropped.
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket* socket = server.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, [socket, &lines] {
      while (socket->canReadLine()) {
        const QString line = QString::fromLatin1(socket->readLine()).trimmed();
        if (line.startsWith(QStringLiteral("GET"))) {
          lines.push_back(line);
          socket->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
          socket->disconnectFromHost();
        }
      }
    });
  });
  {
    // The client exists only for the 500 ms of events in this scope and is destroyed before the
    // variable is unset.
    tvhttpclient client;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  qunsetenv("TOLVARAN_WEB_SERVICE_HOST");
  return lines;
}

TEST(WebClient, OneRequestWhenTheAddressIsSetNoneWhenEmpty) {
  test_application();
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const QByteArray host = "127.0.0.1:" + QByteArray::number(server.serverPort());
  EXPECT_EQ(requests_received(host, server), QStringList{QStringLiteral("GET /api/util/olvaran HTTP/1.1")});
  // Drops the handler from the first call, whose lambda refers to a list that no longer exists;
  // the second call would otherwise run it too.
  server.disconnect();
  // With an empty host nothing reaches the server during the whole half second.
  EXPECT_TRUE(requests_received("", server).isEmpty());
}

}  // namespace
