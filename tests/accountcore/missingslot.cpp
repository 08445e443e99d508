// missingslot: makes an account binding or a sign-in run whose receiver names
// a slot its owner does not have, for tst_receiverslot. It must not get past
// the constructor.
//
//   missingslot binding|signin

#include "accountbinding.h"
#include "signinrun.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

class Owner : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void onCreated(Accounts::AccountId) {}
    void onResponse(SignOn::SessionData) {}
    void onError(SignOn::Error) {}
};

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Owner owner;
    if (argc == 2 && !std::strcmp(argv[1], "binding")) {
        // "onCreatd": one letter short.
        AccountBinding binding(QStringLiteral("twitter"), QStringLiteral("social"), AccountBinding::FirstAccount,
                               &owner, {"onCreatd(Accounts::AccountId)", nullptr, nullptr, nullptr, nullptr});
    } else if (argc == 2 && !std::strcmp(argv[1], "signin")) {
        SignInRun run("MISSINGSLOT_TIMEOUT_MS", &owner, {"onResponse(SignOn::SessionData)", "onErr(SignOn::Error)"});
    } else {
        std::fprintf(stderr, "missingslot: expected binding or signin\n");
        return 2;
    }
    std::puts("made");
    return 0;
}

#include "missingslot.moc"
