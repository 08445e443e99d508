// Uses the installed public headers of libtwlink and libfblink from outside
// the project, both in one process as the control panel loads them: the
// interfaces' meta-objects, their signals and enums, subclasses of the account
// interfaces that go through the libraries' constructors, signals and type
// information, and each library's factory with the account it finds in the
// store. Prints what it finds; exits non-zero on any inconsistency. Built both
// through the CMake packages and through pkg-config, without moc.

// The CamelCase forwarding headers, as an application includes them.
#include <FbAccountMeego>
#include <FbFactoryMeego>
#include <FbFeedsMeego>
#include <FbPlatformAccount>
#include <FbPlatformFactory>
#include <FbPlatformFeeds>
#include <FbPlatformUi>
#include <FbUiMeego>
#include <PositioningHandler>
#include <TwAccountMeego>
#include <TwFactoryMeego>
#include <TwFeedsMeego>
#include <TwLoginError>
#include <TwNotificationsMeego>
#include <TwPlatformAccount>
#include <TwPlatformFactory>
#include <TwPlatformFeeds>
#include <TwPlatformNotifications>
#include <TwPlatformUi>
#include <TwServiceType>
#include <TwUiMeego>

#include <QCoreApplication>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaObject>

#include <cstdio>

namespace {

// Failed checks so far; the final OK or FAILED line and the exit status both come from this count,
// so every consistency test must go through check() to be counted.
int failures = 0;

// Records a failure and carries on, so a single run reports every inconsistency on stderr instead
// of stopping at the first one.
void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "FAIL: %s\n", what);
        ++failures;
    }
}

// Prints only the signals the class declares itself: starting at methodOffset() skips everything
// inherited from QObject, so the list shows exactly what the interface adds.
void printSignals(const QMetaObject &mo)
{
    std::printf("%s signals:\n", mo.className());
    // Methods below methodOffset() belong to base classes; counting up to methodCount() covers
    // this class's slots, signals and invokables, of which only signals are printed.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod method = mo.method(i);
        if (method.methodType() == QMetaMethod::Signal)
            std::printf("  %s\n", method.methodSignature().constData());
    }
}

// An account implemented outside the library, as a test double of an applet
// would be. No Q_OBJECT: its meta-object is the library's.
class StubAccount : public TwPlatform::TwPlatformAccount
{
public:
    // A null parent, because the stub lives on main's stack; a parent would delete it a second
    // time when it was destroyed.
    StubAccount() : TwPlatform::TwPlatformAccount(nullptr) {}

    // Each override returns a fixed value: the stub exists only to be cast and to emit the
    // library's signals, not to hold any account state.
    bool hasValidAccount() override { return true; }
    bool isAccountServicetypeEnabled(TwServiceType::Servicetype) override { return true; }
    bool setServicetypeState(TwServiceType::Servicetype, bool) override { return true; }
    QString accountName() override { return QStringLiteral("stub"); }
    void login(bool, bool) override {}
    void removeAccount() override {}
    void setSettingsListener(const QStringList &) override {}
    QMap<QString, bool> getSettings(const QStringList &) override { return {}; }
    void setSettings(QMap<QString, bool>) override {}
};

// The Facebook counterpart of StubAccount, overriding the Facebook interface's own set of methods,
// which differ from the Twitter ones (login takes three strings, and services are named by string
// rather than by an enum).
class StubFbAccount : public FbPlatform::FbPlatformAccount
{
public:
    StubFbAccount() : FbPlatform::FbPlatformAccount(nullptr) {}

    bool hasValidAccount() override { return true; }
    QString accountName() override { return QStringLiteral("stub"); }
    void login(const QString &, const QString &, const QString &, bool, bool) override {}
    void logOut() override {}
    void setSettingsListener(const QStringList &) override {}
    QMap<QString, bool> getSettings(const QStringList &) override { return {}; }
    void setSettings(QMap<QString, bool>) override {}
    bool isAccountEnabled() override { return true; }
    bool isServiceEnabled(const QString &) override { return true; }
    bool enableService(const QString &) override { return true; }
    bool disableService(const QString &) override { return true; }
    Accounts::AccountId accountId() override { return 0; }
    bool userCanceledLogin() override { return false; }
    void remove() override {}
};

}

// Checks run in order from what needs no store (meta-objects, enums, casts, signals) to the
// factories, which read the accounts the test created; failures are only counted, so every stage
// runs and prints.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    // Every interface of both libraries, so the loop checks each one's meta-object against
    // QObject's.
    const QMetaObject *interfaces[] = {
        &TwPlatform::TwPlatformAccount::staticMetaObject,
        &TwPlatform::TwPlatformFactory::staticMetaObject,
        &TwPlatform::TwPlatformFeeds::staticMetaObject,
        &TwPlatform::TwPlatformNotifications::staticMetaObject,
        &TwPlatform::TwPlatformUi::staticMetaObject,
        &FbPlatform::FbPlatformAccount::staticMetaObject,
        &FbPlatform::FbPlatformFactory::staticMetaObject,
        &FbPlatform::FbPlatformFeeds::staticMetaObject,
        &FbPlatform::FbPlatformUi::staticMetaObject,
    };
    for (const QMetaObject *mo : interfaces) {
        std::printf("interface %s\n", mo->className());
        // Compares addresses, so this holds only when QObject is the direct parent of the
        // interface's meta-object, not merely an ancestor somewhere above it.
        check(mo->superClass() == &QObject::staticMetaObject, "interfaces derive from QObject");
    }

    // The implementation's meta-object is linked in from the library; its superClass() must be the
    // very TwPlatformAccount meta-object this program sees, or casts between the two would fail.
    const QMetaObject &meego = TwMeego::TwAccountMeego::staticMetaObject;
    std::printf("implementation %s : %s\n", meego.className(), meego.superClass()->className());
    check(meego.superClass() == &TwPlatform::TwPlatformAccount::staticMetaObject,
          "TwAccountMeego's meta-object derives from TwPlatformAccount's");
    const QMetaObject &fbMeego = FbMeego::FbAccountMeego::staticMetaObject;
    std::printf("implementation %s : %s\n", fbMeego.className(), fbMeego.superClass()->className());
    check(fbMeego.superClass() == &FbPlatform::FbPlatformAccount::staticMetaObject,
          "FbAccountMeego's meta-object derives from FbPlatformAccount's");

    printSignals(TwPlatform::TwPlatformAccount::staticMetaObject);
    printSignals(TwPlatform::TwPlatformUi::staticMetaObject);
    printSignals(FbPlatform::FbPlatformAccount::staticMetaObject);
    printSignals(FbPlatform::FbPlatformUi::staticMetaObject);

    // The namespace meta-objects carry the enums.
    const QMetaEnum serviceType = QMetaEnum::fromType<TwServiceType::Servicetype>();
    // Servicetype is declared inside a namespace that has its own meta-object, so the enum's
    // enclosing meta-object should be that namespace's staticMetaObject rather than any class's.
    check(serviceType.enclosingMetaObject() == &TwServiceType::staticMetaObject,
          "Servicetype lives in TwServiceType's meta-object");
    std::printf("%s::%s:", serviceType.scope(), serviceType.name());
    // Lists every key with its numeric value, in declaration order.
    for (int i = 0; i < serviceType.keyCount(); ++i)
        std::printf(" %s=%d", serviceType.key(i), serviceType.value(i));
    std::printf("\nTwServiceType::Event is %s\n", serviceType.valueToKey(TwServiceType::Event));

    const QMetaEnum loginError = QMetaEnum::fromType<TwLoginError::TwLoginError>();
    check(loginError.enclosingMetaObject() == &TwLoginError::staticMetaObject,
          "TwLoginError lives in TwLoginError's meta-object");
    // Prints how many keys the enum has and the key name that valueToKey() gives for Unknown.
    std::printf("%s::%s has %d keys; 100 is %s\n", loginError.scope(), loginError.name(),
                loginError.keyCount(), loginError.valueToKey(TwLoginError::Unknown));

    // A subclass built here: casts and signals go through the library.
    StubAccount stub;
    // Going through a plain QObject pointer makes each cast below depend on run-time type
    // information rather than on the static type.
    QObject *object = &stub;
    // Works even though StubAccount has no Q_OBJECT: metaObject() returns the library's
    // TwPlatformAccount meta-object, so qobject_cast finds the interface.
    TwPlatform::TwPlatformAccount *account = qobject_cast<TwPlatform::TwPlatformAccount *>(object);
    check(account == &stub, "qobject_cast to TwPlatformAccount");
    check(qobject_cast<TwPlatform::TwPlatformFeeds *>(object) == nullptr,
          "qobject_cast to an unrelated interface");
    // Fails because the stub's meta-object chain runs TwPlatformAccount then QObject and never
    // passes through the implementation's meta-object.
    check(qobject_cast<TwMeego::TwAccountMeego *>(object) == nullptr,
          "qobject_cast to the implementation");
    // dynamic_cast relies on C++ type information exported by the library, independently of the
    // meta-object used by qobject_cast.
    check(dynamic_cast<TwPlatform::TwPlatformAccount *>(object) == &stub,
          "dynamic_cast to TwPlatformAccount");
    // inherits() matches class names along the meta-object chain, so the name must include its
    // namespace.
    check(object->inherits("TwPlatform::TwPlatformAccount"), "inherits()");

    // No context object and the same thread, so the lambda runs directly during the emit and its
    // line is printed before the next statement.
    QObject::connect(account, &TwPlatform::TwPlatformAccount::accountStateChanged,
                     [](TwServiceType::Servicetype type, bool enabled) {
                         std::printf("received accountStateChanged(%s, %s)\n",
                                     QMetaEnum::fromType<TwServiceType::Servicetype>().valueToKey(type),
                                     enabled ? "true" : "false");
                     });
    QObject::connect(account, &TwPlatform::TwPlatformAccount::loginError,
                     [](TwLoginError::TwLoginError type, const QString &error) {
                         std::printf("received loginError(%d, %s)\n", int(type),
                                     qPrintable(error));
                     });
    // Calls the signal function generated for the library, which delivers the arguments to the
    // lambda connected above.
    emit account->accountStateChanged(TwServiceType::Event, true);
    emit account->loginError(TwLoginError::NoAccount, QStringLiteral("no account"));

    // The string-based form the applets use.
    check(account->metaObject()->indexOfSignal(
              "accountStateChanged(TwServiceType::Servicetype,bool)") >= 0,
          "accountStateChanged found by its normalized signature");

    StubFbAccount fbStub;
    QObject *fbObject = &fbStub;
    FbPlatform::FbPlatformAccount *fbAccount = qobject_cast<FbPlatform::FbPlatformAccount *>(fbObject);
    check(fbAccount == &fbStub, "qobject_cast to FbPlatformAccount");
    // The two interfaces share only QObject, so a Facebook account never casts to the Twitter
    // interface.
    check(qobject_cast<TwPlatform::TwPlatformAccount *>(fbObject) == nullptr,
          "qobject_cast of a Facebook account to the Twitter interface");
    check(dynamic_cast<FbPlatform::FbPlatformAccount *>(fbObject) == &fbStub,
          "dynamic_cast to FbPlatformAccount");
    QObject::connect(fbAccount, &FbPlatform::FbPlatformAccount::settingsChanged,
                     [](const QString &setting, const bool &value) {
                         std::printf("received settingsChanged(%s, %s)\n", qPrintable(setting),
                                     value ? "true" : "false");
                     });
    // The received line prints at once, through the direct connection made just above.
    emit fbAccount->settingsChanged(QStringLiteral("fb-notif"), false);

    // Each library's factory and account adapter, reading the store the test
    // made: one account of each provider.
    TwPlatform::TwPlatformAccount *twAdapter = TwMeego::TwFactoryMeego::getInstance()->getAccountAdapter();
    // Each factory is asked twice; the checks compare the two pointers, so a second call must
    // return the same adapter, not a new one.
    FbPlatform::FbPlatformAccount *fbAdapter = FbMeego::FbFactoryMeego::getInstance()->getAccountAdapter();
    // The null test comes first, so a missing adapter fails the check even when both calls return
    // null.
    check(twAdapter && twAdapter == TwMeego::TwFactoryMeego::getInstance()->getAccountAdapter(),
          "TwFactoryMeego hands out one account adapter");
    check(fbAdapter && fbAdapter == FbMeego::FbFactoryMeego::getInstance()->getAccountAdapter(),
          "FbFactoryMeego hands out one account adapter");
    // Skipped when the adapter is null; the account name printed depends on what the store holds.
    if (twAdapter)
        std::printf("twlink hasValidAccount %s, account \"%s\"\n", twAdapter->hasValidAccount() ? "true" : "false",
                    qPrintable(twAdapter->accountName()));
    if (fbAdapter)
        std::printf("fblink hasValidAccount %s, account \"%s\"\n", fbAdapter->hasValidAccount() ? "true" : "false",
                    qPrintable(fbAdapter->accountName()));

    // Exit status 1 when any check failed, 0 otherwise.
    std::printf("%s\n", failures ? "FAILED" : "OK");
    return failures ? 1 : 0;
}
