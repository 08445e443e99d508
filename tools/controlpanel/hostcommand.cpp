#include "hostcommand.h"

#include "categorypage.h"
#include "cli.h"
#include "controlpanel.h"
#include "controlpanelservice.h"
#include "pagerenderer.h"
#include "panelwindow.h"

#include <mbutton.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char UsageText[] =
    "Usage: controlpanel [-v] <command> [arguments]\n"
    "\n"
    "The control panel: finds the applets through their registration entries, shows their pages and\n"
    "the categories of their briefs, and serves the control-panel service on the session bus.\n"
    "\n"
    "Commands:\n"
    "  list                the applets: name, part, category, title, plug-in file\n"
    "  page APPLET [--render FILE.png] [--text] [--click KEY]...\n"
    "                      the applet's page. --click clicks the switch named KEY (its settings key)\n"
    "                      as a user would, in the order given; --render writes the page as a PNG,\n"
    "                      --text prints the texts it shows, top to bottom; either ends the program,\n"
    "                      otherwise the window stays until it is closed\n"
    "  category CATEGORY [--render FILE.png] [--text] [--click APPLET]...\n"
    "                      the category's applets; a brief's switch is named after its applet\n"
    "  serve [--render-dir DIR]\n"
    "                      serve com.brask.ControlPanel (appletPage, categoryPage) until interrupted,\n"
    "                      printing a line for each page opened; with --render-dir each page is\n"
    "                      also written to DIR/NAME.png. Started by the bus, it takes them from\n"
    "                      its environment: CONTROLPANEL_RENDER_DIR as --render-dir, and\n"
    "                      CONTROLPANEL_LOG, a file its output is appended to\n"
    "\n"
    "  -v, --verbose       show the libraries' debug output\n"
    "\n"
    "Applets are found where they are installed with this program, or in DCP_ENTRY_PATH and\n"
    "DCP_APPLET_PATH (colon-separated directories) when they are set. Exit status: 0 done, 1 no such\n"
    "applet, category or switch, 2 bad arguments, 3 failed.\n";

void printLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void printError(const QString &line)
{
    std::fputs(qPrintable(QStringLiteral("controlpanel: ") + line + QLatin1Char('\n')), stderr);
}

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Pictures are drawn without a display; nothing flashes on the user's screen.
void drawOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A page's name as a file name: whatever a caller sent, the file stays inside the directory.
QString fileNameFor(const QString &name)
{
    QString safe = name;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    if (safe.startsWith(QLatin1Char('.')))
        safe.prepend(QLatin1Char('_'));
    return safe + QLatin1String(".png");
}

// Both output streams appended to \a path, for a control panel the bus started with nowhere else to write.
bool appendOutputTo(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool redirected = ::dup2(fd, STDOUT_FILENO) >= 0 && ::dup2(fd, STDERR_FILENO) >= 0;
    ::close(fd);
    return redirected;
}

QString padded(const QString &text, int width)
{
    return text.leftJustified(width) + QLatin1String("  ");
}

}

int HostCommand::run(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (!args.isEmpty() && (args.first() == QLatin1String("-v") || args.first() == QLatin1String("--verbose")))
        args.removeFirst();
    else
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    HostCommand host;
    if (args.isEmpty() || Cli::wantsHelp(args)) {
        std::fputs(UsageText, stdout);
        return args.isEmpty() ? Usage : Ok;
    }
    const int parsed = host.parse(args);
    if (parsed != Ok)
        return parsed;
    if (host.command == QLatin1String("list"))
        return host.list(argc, argv);
    if (host.command == QLatin1String("serve"))
        return host.serve(argc, argv);
    return host.show(argc, argv);
}

int HostCommand::parse(const QStringList &args)
{
    command = args.first();
    const bool shows = command == QLatin1String("page") || command == QLatin1String("category");
    if (!shows && command != QLatin1String("list") && command != QLatin1String("serve"))
        return usageError(QStringLiteral("unknown command \"%1\"").arg(command));

    const QString clickWhat = command == QLatin1String("page") ? QStringLiteral("KEY") : QStringLiteral("APPLET");
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (shows && arg == QLatin1String("--render")) {
            if (!hasValue || args.at(i + 1).isEmpty())
                return usageError(QStringLiteral("--render needs a file name"));
            renderPath = args.at(++i);
        } else if (shows && arg == QLatin1String("--text")) {
            printText = true;
        } else if (shows && arg == QLatin1String("--click")) {
            if (!hasValue || args.at(i + 1).isEmpty())
                return usageError(QStringLiteral("--click needs the name of a switch (%1)").arg(clickWhat));
            clicks << args.at(++i);
        } else if (command == QLatin1String("serve") && arg == QLatin1String("--render-dir")) {
            if (!hasValue || args.at(i + 1).isEmpty())
                return usageError(QStringLiteral("--render-dir needs a directory"));
            renderDirectory = args.at(++i);
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return usageError(QStringLiteral("%1: unknown option \"%2\"").arg(command, arg));
        } else if (shows && target.isEmpty()) {
            target = arg;
        } else {
            return usageError(QStringLiteral("%1: unexpected argument \"%2\"").arg(command, arg));
        }
    }
    if (shows && target.isEmpty()) {
        return usageError(command == QLatin1String("page") ? QStringLiteral("page: which applet? (controlpanel list)")
                                                           : QStringLiteral("category: which category? (controlpanel list)"));
    }
    return Ok;
}

int HostCommand::list(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ControlPanel panel;
    const AppletRegistry &registry = panel.registry();
    for (const QString &error : registry.errors())
        printError(QStringLiteral("left out ") + error);
    const QList<AppletEntry> entries = registry.entries();
    if (entries.isEmpty()) {
        printError(QStringLiteral("no applets in %1").arg(registry.directories().join(QLatin1Char(':'))));
        return Ok;
    }

    QList<QStringList> rows = {{QStringLiteral("NAME"), QStringLiteral("PART"), QStringLiteral("CATEGORY"),
                                QStringLiteral("TITLE"), QStringLiteral("PLUG-IN")}};
    for (const AppletEntry &entry : entries) {
        const bool found = !panel.loader().locate(entry.appletFile()).isEmpty();
        rows << QStringList{entry.name(), entry.partName(), entry.category(), entry.title(),
                            entry.appletFile() + (found ? QString() : QStringLiteral(" (not found)"))};
    }
    QVector<int> widths(rows.first().size(), 0);
    for (const QStringList &row : rows) {
        for (int column = 0; column < row.size(); ++column)
            widths[column] = qMax(widths[column], int(row.at(column).size()));
    }
    for (const QStringList &row : rows) {
        QString line;
        for (int column = 0; column + 1 < row.size(); ++column)
            line += padded(row.at(column), widths.at(column));
        printLine(line + row.last());
    }
    return Ok;
}

int HostCommand::show(int argc, char **argv)
{
    const bool ends = !renderPath.isEmpty() || printText;
    if (ends)
        drawOffscreen();
    else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !haveDisplay())
        return fail(QStringLiteral("no display to show the page on; write it to a file with --render FILE.png"));

    QApplication app(argc, argv);
    Cli::quitOnTerminationSignals();
    ControlPanel panel;
    const bool isPage = command == QLatin1String("page");

    QString error;
    QStringList warnings;
    ControlPanel::Failure failure = ControlPanel::NoFailure;
    const bool opened = isPage ? panel.openApplet(target, &error, &failure)
                               : panel.openCategory(target, &error, &warnings, &failure);
    for (const QString &warning : warnings)
        printError(QStringLiteral("left out ") + warning);
    if (!opened)
        return fail(error, failure == ControlPanel::NotFound ? NotFound : Failure);

    PanelWindow *window = panel.window();
    for (const QString &name : clicks) {
        if (!window->page())
            return fail(QStringLiteral("the page closed before \"%1\" could be clicked").arg(name));
        QPointer<MButton> button = window->findSwitch(name);
        if (!button) {
            const QStringList names = window->switchNames();
            return fail(QStringLiteral("no switch named \"%1\" on the page (its switches: %2)")
                            .arg(name, names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1String(", "))),
                        NotFound);
        }
        if (!button->isEnabled())
            return fail(QStringLiteral("the switch \"%1\" is disabled; a click would change nothing").arg(name));
        const bool before = button->isChecked();
        if (!window->click(button))
            return fail(QStringLiteral("the switch \"%1\" is not shown on the page").arg(name));
        // What the click started (writes, signals, a page that closes itself) happens now.
        app.processEvents();
        if (button) {
            printLine(QStringLiteral("clicked %1: %2 -> %3")
                          .arg(name, Cli::onOff(before), Cli::onOff(button->isChecked())));
        } else {
            printLine(QStringLiteral("clicked %1: the page closed").arg(name));
        }
    }

    if (ends && !window->page())
        return fail(QStringLiteral("the page closed; there is nothing to show"));
    if (printText) {
        for (const QString &text : window->texts())
            printLine(text);
    }
    if (!renderPath.isEmpty()) {
        if (!PageRenderer::render(window->page(), renderPath, &error))
            return fail(error);
        const QSizeF size = window->page()->size();
        printLine(QStringLiteral("rendered %1 (%2x%3)").arg(renderPath).arg(size.width()).arg(size.height()));
    }
    return ends ? Ok : app.exec();
}

int HostCommand::serve(int argc, char **argv)
{
    // An activation file gives no arguments but its own: what the starter wants comes in the environment.
    if (renderDirectory.isEmpty())
        renderDirectory = qEnvironmentVariable("CONTROLPANEL_RENDER_DIR");
    const QString log = qEnvironmentVariable("CONTROLPANEL_LOG");
    if (!log.isEmpty() && !appendOutputTo(log))
        return fail(QStringLiteral("cannot write to %1: %2").arg(log, QString::fromLocal8Bit(std::strerror(errno))));
    if (!haveDisplay() || !renderDirectory.isEmpty())
        drawOffscreen();
    if (!renderDirectory.isEmpty() && !QDir().mkpath(renderDirectory))
        return fail(QStringLiteral("cannot make the directory %1").arg(renderDirectory));

    QApplication app(argc, argv);
    // The window comes and goes with the pages asked for; the service stays until it is stopped.
    app.setQuitOnLastWindowClosed(false);
    Cli::quitOnTerminationSignals();
    ControlPanel panel;
    ControlPanelService service(&panel);
    QObject::connect(&service, &ControlPanelService::callFailed, [](const QString &message) { printError(message); });
    QObject::connect(&service, &ControlPanelService::pageOpened, [&](const QString &method, const QString &name) {
        if (!renderDirectory.isEmpty()) {
            QString error;
            if (!PageRenderer::render(panel.window()->page(), QDir(renderDirectory).filePath(fileNameFor(name)),
                                      &error))
                printError(error);
        }
        printLine(method + QLatin1Char(' ') + Cli::quoted(name));
    });

    QString error;
    if (!service.registerService(&error))
        return fail(error);
    printLine(QStringLiteral("serving ") + ControlPanelService::ServiceName);
    return app.exec();
}

int HostCommand::usageError(const QString &message)
{
    printError(message + QLatin1String("\nRun \"controlpanel --help\" for usage."));
    return Usage;
}

int HostCommand::fail(const QString &message, int code)
{
    printError(message);
    return code;
}
