#include "positioninghandler.h"

#include <QDBusConnection>

namespace {

const QString ClientPath = QStringLiteral("/com/brask/positioningd/client");
const QString ClientInterface = QStringLiteral("com.brask.positioningd.client");

}

namespace TwMeego {

PositioningHandler::PositioningHandler(QObject *parent) : QObject(parent)
{
    // No service name: the signal is taken from any sender.
    QDBusConnection::sessionBus().connect(QString(), ClientPath, ClientInterface, QStringLiteral("termsRejected"),
                                          this, SLOT(onTermsRejected()));
}

PositioningHandler::~PositioningHandler() = default;

void PositioningHandler::onTermsRejected()
{
    Q_EMIT termsRejected();
}

}
