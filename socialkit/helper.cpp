#include "helper.h"
#include "helper_p.h"

Helper::Helper(QObject *parent) : QObject(parent), d(new HelperPrivate(this))
{
    d->setParent(this);
}

Helper::~Helper()
{
    delete d;
}

void Helper::openSettings(const SETTINGS_VIEW &view)
{
    d->openSettings(view);
}

void Helper::createAccount(const SERVICE &service, QWidget *parentWidget)
{
    d->createAccount(service, parentWidget);
}

void Helper::openChatApplication(const unsigned int &number)
{
    d->openChatApplication(number);
}

void Helper::setLocale(const QString &catalogue)
{
    d->setLocale(catalogue);
}

void Helper::setDebugCallback(const char *programName, bool verbose)
{
    HelperPrivate::setDebugCallback(programName, verbose);
}

void Helper::setLowPriority()
{
    HelperPrivate::setLowPriority();
}

void Helper::bringToTop()
{
    HelperPrivate::bringToTop();
}
