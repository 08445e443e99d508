#ifndef BRIEFRECORDER_H
#define BRIEFRECORDER_H

#include <QObject>
#include <QStringList>

class DcpBrief;

/*!
 * What a brief shows each time it emits valuesChanged(), read at that
 * moment as the control panel reads it: "<value> <toggle> <value text>",
 * the value "on", "off" or "none" (invalid), the toggle "on" or "off".
 */
class BriefRecorder : public QObject
{
    Q_OBJECT

public:
    explicit BriefRecorder(DcpBrief *brief);

    //! What the brief shows now, in the same form.
    static QString shown(const DcpBrief *brief);

    //! The readings since the last take(), and a fresh start.
    QStringList take();
    int count() const { return readings.size(); }

private:
    QStringList readings;
};

#endif
