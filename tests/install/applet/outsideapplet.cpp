// Uses only the installed CamelCase headers; a switch whose state lives in the
// brief, so that a click on it shows the host calling through the installed
// interface both ways (setValue, then value again).
#include <DcpAppletIf>
#include <DcpBrief>

#include <QObject>

class OutsideBrief : public DcpBrief
{
public:
    int widgetTypeID() const override { return DcpWidgetType::Toggle; }
    QString titleText() const override { return QStringLiteral("Outside switch"); }
    QString valueText() const override { return on ? QStringLiteral("On") : QStringLiteral("Off"); }
    QVariant value() const override { return on; }
    void setValue(const QVariant &value) override
    {
        on = value.toBool();
        emit valuesChanged();
    }

private:
    bool on = false;
};

class OutsideApplet : public QObject, public DcpAppletIf
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DcpAppletIf_iid)
    Q_INTERFACES(DcpAppletIf)

public:
    void init() override {}
    QString title() const override { return QStringLiteral("Outside"); }
    DcpBrief *constructBrief(int) override { return new OutsideBrief; }
};

#include "outsideapplet.moc"
