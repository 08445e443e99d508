// A program that returns from main() while its write waits for the store's
// lock, with a receiver that uses a local of main(), as Qt allows: "returnwhilewriting on|off"
// sets tw-notif-msg. A signal that reaches the receiver once main() has
// returned ends the program with status 70 and says so.

#include "twfactorymeego.h"
#include "twplatformaccount.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

bool mainReturned = false;

struct ReturnMark
{
    ~ReturnMark() { mainReturned = true; }
};

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: returnwhilewriting on|off\n");
        return 2;
    }
    const ReturnMark mark;
    int reports = 0;
    TwPlatform::TwPlatformAccount *account = TwMeego::TwFactoryMeego::getInstance()->getAccountAdapter();
    const QString key = QStringLiteral("tw-notif-msg");
    account->setSettingsListener({key});
    QObject::connect(account, &TwPlatform::TwPlatformAccount::settingsChanged, [&reports](const QString &, bool) {
        if (mainReturned) {
            static const char line[] = "returnwhilewriting: a signal after main() returned\n";
            (void)!::write(STDERR_FILENO, line, sizeof line - 1);
            ::_exit(70);
        }
        ++reports;
    });
    account->setSettings({{key, std::strcmp(argv[1], "on") == 0}});
    std::printf("returning\n");
    return 0;
}
