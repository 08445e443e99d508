/*
 * Runs the controlpanel program's verbs. run describes list, page, category and serve to
 * CommandLine and hands each one to a handler that makes its own application object only after its
 * arguments are checked. list prints the registry as an aligned table. show opens an applet page
 * or a category, drives it with clicks and key presses, then either prints, renders and ends, or
 * waits for the window to close. serve puts ControlPanelService on the session bus. Results go to
 * stdout one flushed line at a time, and errors go to stderr.
 */
#include "hostcommand.h"

#include "categorypage.h"
#include "clitext.h"
#include "commandline.h"
#include "controlpanel.h"
#include "controlpanelservice.h"
#include "exitcode.h"
#include "invocation.h"
#include "pagerenderer.h"
#include "panelwindow.h"
#include "terminationsignals.h"

#include <mbutton.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QPointer>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

void printLine(const QString &line)
{
    // Flushed at once so that a reader of a pipe or of the log file sees each line as it happens,
    // not when the buffer fills.
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void printError(const QString &line)
{
    std::fputs(qPrintable(QStringLiteral("controlpanel: ") + line + QLatin1Char('\n')), stderr);
}

QCommandLineOption option(const QString &name, const QString &description, const QString &valueName = QString())
{
    return QCommandLineOption(name, description, valueName);
}

// Declares the verbs' arguments and options. render, text and press are shared, but --click names
// a settings key under page and an applet under category.
void describe(CommandLine *commandLine)
{
    const QCommandLineOption render = option(QStringLiteral("render"),
                                             QStringLiteral("write the page as a PNG and end"), QStringLiteral("FILE"));
    const QCommandLineOption text = option(QStringLiteral("text"),
                                           QStringLiteral("print the texts the page shows, top to bottom, and end"));
    Verb list;
    list.name = QStringLiteral("list");
    list.summary = QStringLiteral("the applets: name, part, category, title, plug-in file");
    commandLine->addVerb(list);

    Verb page;
    page.name = QStringLiteral("page");
    page.arguments = QStringLiteral("APPLET");
    page.summary = QStringLiteral("the applet's page");
    // page takes exactly one argument, the applet's name; category inherits this through the copy
    // below.
    page.minArguments = page.maxArguments = 1;
    const QCommandLineOption press = option(
        QStringLiteral("press"),
        QStringLiteral("after the clicks, press KEY on the window as a keyboard would (Tab, Shift+Tab, Space, "
                       "Return); repeatable, in the order given"),
        QStringLiteral("KEY"));
    page.options = {render, text,
                    option(QStringLiteral("click"),
                           QStringLiteral("click the switch named KEY (its settings key) as a user would; "
                                          "repeatable, in the order given"),
                           QStringLiteral("KEY")),
                    press};
    page.description = QStringLiteral("Without --render or --text the window stays until it is closed.\n");
    commandLine->addVerb(page);

    // Copied from page, so it keeps page's argument count and description; only its name,
    // argument, summary and options are replaced.
    Verb category = page;
    category.name = QStringLiteral("category");
    category.arguments = QStringLiteral("CATEGORY");
    category.summary = QStringLiteral("the category's applets, one brief each");
    category.options = {render, text,
                        option(QStringLiteral("click"),
                               QStringLiteral("click the brief's switch of APPLET; repeatable, in the order given"),
                               QStringLiteral("APPLET")),
                        press};
    commandLine->addVerb(category);

    Verb serve;
    serve.name = QStringLiteral("serve");
    serve.summary = QStringLiteral("serve com.brask.ControlPanel (appletPage, categoryPage) until interrupted, "
                                   "printing a line for each page opened");
    serve.options = {option(QStringLiteral("render-dir"), QStringLiteral("also write each page to DIR/NAME.png"),
                            QStringLiteral("DIR"))};
    // Only serve asks for the session bus; serve checks it with requireBuses once its application
    // exists.
    serve.buses = Verb::SessionBus;
    serve.description = QStringLiteral(
        "Started by the bus, it takes its settings from its environment:\n"
        "CONTROLPANEL_RENDER_DIR as --render-dir, and CONTROLPANEL_LOG, a file its\n"
        "output is appended to.\n");
    commandLine->addVerb(serve);

    commandLine->setNotes(QStringLiteral(
        "Applets are found where they are installed with this program, or in\n"
        "DCP_ENTRY_PATH and DCP_APPLET_PATH (colon-separated directories) when they are\n"
        "set.\n"
        "Exit status: 0 done, 1 no such applet, category or switch, 2 bad arguments,\n"
        "3 failed (or no session bus for serve).\n"));
}

// True when either an X11 or a Wayland display is named in the environment; a variable that is set
// but empty counts as unset.
bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Pictures are drawn without a display; nothing flashes on the user's screen.
void drawOffscreen()
{
    // A platform the user chose is kept; only an unset one is replaced.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A page's name as a file name: whatever a caller sent, the file stays inside the directory.
QString fileNameFor(const QString &name)
{
    // Every character other than a letter, digit, underscore, dot or hyphen becomes an underscore,
    // so no slash survives. For example, "../etc/x" becomes ".._etc_x", which starts with a dot
    // and so ends as "_.._etc_x.png".
    QString safe = name;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    if (safe.startsWith(QLatin1Char('.')))
        safe.prepend(QLatin1Char('_'));
    return safe + QLatin1String(".png");
}

// Both output streams appended to \a path, for a control panel the bus started with nowhere else to write.
bool appendOutputTo(const QString &path)
{
    // O_APPEND keeps earlier runs' output, and O_CLOEXEC keeps the descriptor out of started
    // programs; a missing file is made with mode 0644.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Once both standard streams point at the file, the original descriptor is not needed. If only
    // the first dup2 succeeds, false is returned with stdout already moved.
    const bool redirected = ::dup2(fd, STDOUT_FILENO) >= 0 && ::dup2(fd, STDERR_FILENO) >= 0;
    ::close(fd);
    return redirected;
}

// Prints the message as an error and returns the exit code, so a handler can end with return
// fail(...); the code defaults to ExitCode::Failure.
int fail(const QString &message, int code = ExitCode::Failure)
{
    printError(message);
    return code;
}

QString padded(const QString &text, int width)
{
    // Pads to the column's width and adds two spaces between columns; a longer text is not cut.
    return text.leftJustified(width) + QLatin1String("  ");
}

}

// Registers each verb with its handler. CommandLine parses argv and calls the chosen handler,
// whose result becomes the exit status. page and category share show, which tells them apart by
// the verb's name.
int HostCommand::run(int &argc, char **argv)
{
    CommandLine commandLine(QStringLiteral("controlpanel"), QStringLiteral(SOCIAL_VERSION),
                            QStringLiteral("The control panel: finds the applets through their registration entries, "
                                           "shows their pages and the categories of their briefs, and serves the "
                                           "control-panel service on the session bus."));
    describe(&commandLine);
    commandLine.setHandler(QStringLiteral("list"), &HostCommand::list);
    commandLine.setHandler(QStringLiteral("page"), &HostCommand::show);
    commandLine.setHandler(QStringLiteral("category"), &HostCommand::show);
    commandLine.setHandler(QStringLiteral("serve"), &HostCommand::serve);
    return commandLine.run(argc, argv);
}

int HostCommand::list(Invocation &invocation)
{
    // A core application is enough, because list shows no window and so needs no display.
    QCoreApplication app(invocation.argc(), invocation.argv());
    ControlPanel panel;
    const AppletRegistry &registry = panel.registry();
    // Entries the registry could not read are reported, but they do not stop the listing.
    for (const QString &error : registry.errors())
        printError(QStringLiteral("left out ") + error);
    const QList<AppletEntry> entries = registry.entries();
    // Finding no applets still exits with Ok. The message tells whether no directories were found
    // at all or the directories that were named held nothing.
    if (entries.isEmpty()) {
        if (registry.directories().isEmpty()) {
            printError(QStringLiteral("no applets: this program is neither installed nor in its build tree; "
                                      "DCP_ENTRY_PATH names where the registration entries are"));
        } else {
            printError(QStringLiteral("no applets in %1").arg(registry.directories().join(QLatin1Char(':'))));
        }
        return ExitCode::Ok;
    }

    QList<QStringList> rows = {{QStringLiteral("NAME"), QStringLiteral("PART"), QStringLiteral("CATEGORY"),
                                QStringLiteral("TITLE"), QStringLiteral("PLUG-IN")}};
    for (const AppletEntry &entry : entries) {
        // The loader only looks up the plug-in file here and does not load it. A missing file is
        // marked in its column, and the row is still listed.
        const bool found = !panel.loader().locate(entry.appletFile()).isEmpty();
        rows << QStringList{entry.name(), entry.partName(), entry.category(), entry.title(),
                            entry.appletFile() + (found ? QString() : QStringLiteral(" (not found)"))};
    }
    // Each column's width is its longest cell, headings included. For example, the names "a" and
    // "wifi" under NAME give 4, so every name cell is padded to 4 characters plus two spaces.
    QVector<int> widths(rows.first().size(), 0);
    for (const QStringList &row : rows) {
        for (int column = 0; column < row.size(); ++column)
            widths[column] = qMax(widths[column], int(row.at(column).size()));
    }
    for (const QStringList &row : rows) {
        QString line;
        // The last column is not padded, so lines carry no trailing spaces.
        for (int column = 0; column + 1 < row.size(); ++column)
            line += padded(row.at(column), widths.at(column));
        printLine(line + row.last());
    }
    return ExitCode::Ok;
}

int HostCommand::show(Invocation &invocation)
{
    // page and category declare exactly one argument, which is read here.
    const QString target = invocation.arguments().first();
    const QString renderPath = invocation.value(QStringLiteral("render"));
    const bool printText = invocation.isSet(QStringLiteral("text"));
    const QStringList clicks = invocation.values(QStringLiteral("click"));
    QList<QPair<QString, int>> presses;
    for (const QString &name : invocation.values(QStringLiteral("press"))) {
        // Each --press is parsed as a portable key sequence. "Shift+Tab" gives one key, with the
        // Shift modifier folded into the int, while "Ctrl+A, B" gives two keys and is refused.
        const QKeySequence key = QKeySequence::fromString(name, QKeySequence::PortableText);
        if (key.count() != 1 || key[0] == Qt::Key_unknown)
            return invocation.usageError(QStringLiteral("--press: \"%1\" is not one key (e.g. Tab, Shift+Tab, Space)")
                                             .arg(name));
        presses.append({name, key[0]});
    }
    // isSet tells --render given with an empty value apart from no --render at all.
    if (invocation.isSet(QStringLiteral("render")) && renderPath.isEmpty())
        return invocation.usageError(QStringLiteral("--render needs a file name"));
    // ends means the run prints or renders and then exits, instead of leaving the window open.
    // Such runs draw offscreen. A window that stays open needs a display, unless a platform was
    // chosen explicitly.
    const bool ends = !renderPath.isEmpty() || printText;
    if (ends)
        drawOffscreen();
    else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !haveDisplay())
        return fail(QStringLiteral("no display to show the page on; write it to a file with --render FILE.png"));

    // The environment must be settled before this line, since the application picks its platform
    // as it is made.
    QApplication app(invocation.argc(), invocation.argv());
    TerminationSignals::quitEventLoop();
    ControlPanel panel;
    const bool isPage = invocation.verb().name == QLatin1String("page");

    QString error;
    QStringList warnings;
    ControlPanel::Failure failure = ControlPanel::NoFailure;
    const bool opened = isPage ? panel.openApplet(target, &error, &failure)
                               : panel.openCategory(target, &error, &warnings, &failure);
    // Left-out applets of a category are reported even when the category then fails to open.
    for (const QString &warning : warnings)
        printError(QStringLiteral("left out ") + warning);
    // The program's notes promise exit status 1 for no such applet or category and 3 for any other
    // failure.
    if (!opened)
        return fail(error, failure == ControlPanel::NotFound ? ExitCode::NotFound : ExitCode::Failure);

    PanelWindow *window = panel.window();
    // Each switch clicked, with where the click left it.
    struct Click
    {
        // A QPointer, because a click may make the page close itself and delete its switch; a
        // deleted switch then reads as null.
        QPointer<MButton> button;
        QString name;
        bool on;
    };
    QList<Click> clicked;
    for (const QString &name : clicks) {
        // An earlier click may have closed the page, leaving nothing to click.
        if (!window->page())
            return fail(QStringLiteral("the page closed before \"%1\" could be clicked").arg(name));
        QPointer<MButton> button = window->findSwitch(name);
        if (!button) {
            const QStringList names = window->switchNames();
            return fail(QStringLiteral("no switch named \"%1\" on the page (its switches: %2)")
                            .arg(name, names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1String(", "))),
                        ExitCode::NotFound);
        }
        // Refused before clicking: a disabled switch would not turn, and the run would report a
        // click that did nothing.
        if (!button->isEnabled())
            return fail(QStringLiteral("the switch \"%1\" is disabled; a click would change nothing").arg(name));
        // Read before the click changes it, for the "before -> after" line.
        const bool before = button->isChecked();
        if (!window->click(button))
            return fail(QStringLiteral("the switch \"%1\" is not shown on the page").arg(name));
        // What the click started (writes, signals, a page that closes itself) happens now.
        app.processEvents();
        // If the button is now null, the click's own handling deleted it along with the page.
        if (button) {
            printLine(QStringLiteral("clicked %1: %2 -> %3")
                          .arg(name, CliText::onOff(before), CliText::onOff(button->isChecked())));
            // Each click is remembered with the state it produced, so a switch the store later
            // puts back can be reported as lost.
            clicked.append({button, name, button->isChecked()});
        } else {
            printLine(QStringLiteral("clicked %1: the page closed").arg(name));
        }
    }

    for (const auto &key : qAsConst(presses)) {
        if (!window->page())
            return fail(QStringLiteral("the page closed before %1 could be pressed").arg(key.first));
        // Every switch's state is recorded before the key, since a key such as Space may turn
        // whichever switch has the focus; comparing afterwards shows which ones turned.
        QMap<QString, bool> before;
        for (const QString &name : window->switchNames())
            before.insert(name, window->findSwitch(name)->isChecked());
        window->press(key.second);
        app.processEvents();
        // What the key did: where the focus is, and each switch it turned.
        QStringList done;
        const QString focus = window->focusedSwitch();
        done << (focus.isEmpty() ? QStringLiteral("no switch has the focus") : QStringLiteral("focus on ") + focus);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            // Looked up again by name, because the key may have closed the page and deleted the
            // switch; a switch that has gone is skipped.
            MButton *button = window->findSwitch(it.key());
            if (button && button->isChecked() != it.value()) {
                done << QStringLiteral("%1: %2 -> %3")
                            .arg(it.key(), CliText::onOff(it.value()), CliText::onOff(button->isChecked()));
                // A switch turned by a key is recorded like a click, so that its storing is
                // checked at the end too.
                clicked.append({button, it.key(), button->isChecked()});
            }
        }
        printLine(QStringLiteral("pressed %1: %2").arg(key.first, done.join(QLatin1String(", "))));
    }

    // quit is queued before exec, so the loop runs only until it handles that quit and then emits
    // aboutToQuit, before the switches are read below.
    if (ends && !clicked.isEmpty()) {
        // The application's end (aboutToQuit) is where the libraries commit
        // what waits for a store another process has locked, for a bounded
        // time, or withdraw it and put its switch back where the store has it.
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        app.exec();
    }
    // Only a run that ends needs the page at this point; in a window left open, the page may go
    // later without this being an error.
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
    // Without --render or --text, the event loop runs until the window is closed or the loop is
    // quit, and its result becomes the status.
    const int code = ends ? ExitCode::Ok : app.exec();
    // A switch the store did not take was put back where the store has it.
    QStringList lost;
    // A switch whose page has gone reads as null and is not checked.
    for (const Click &each : qAsConst(clicked)) {
        if (each.button && each.button->isChecked() != each.on)
            lost << QStringLiteral("%1 (it stays %2)").arg(each.name, CliText::onOff(!each.on));
    }
    // Any lost switch turns the exit status into a failure, even when everything else succeeded.
    if (!lost.isEmpty())
        return fail(QStringLiteral("not stored in the account store: %1").arg(lost.join(QLatin1String(", "))));
    return code;
}

int HostCommand::serve(Invocation &invocation)
{
    // --render-dir takes priority over the environment; the variable is read only when the option
    // is absent or empty.
    QString renderDirectory = invocation.value(QStringLiteral("render-dir"));
    // An activation file gives no arguments but its own: what the starter wants comes in the environment.
    if (renderDirectory.isEmpty())
        renderDirectory = qEnvironmentVariable("CONTROLPANEL_RENDER_DIR");
    const QString log = qEnvironmentVariable("CONTROLPANEL_LOG");
    // Redirected before anything else is printed, so even the startup errors below reach the log.
    if (!log.isEmpty() && !appendOutputTo(log))
        return fail(QStringLiteral("cannot write to %1: %2").arg(log, QString::fromLocal8Bit(std::strerror(errno))));
    // Drawing is offscreen when there is no display or when every page is also written to a file;
    // a QT_QPA_PLATFORM that is already set still takes priority.
    if (!haveDisplay() || !renderDirectory.isEmpty())
        drawOffscreen();
    // mkpath also makes missing parents, and it succeeds when the directory already exists.
    if (!renderDirectory.isEmpty() && !QDir().mkpath(renderDirectory))
        return fail(QStringLiteral("cannot make the directory %1").arg(renderDirectory));

    QApplication app(invocation.argc(), invocation.argv());
    // Checked only once the application exists; a result other than Ok is returned unchanged as
    // the exit status.
    const int buses = invocation.requireBuses();
    if (buses != ExitCode::Ok)
        return buses;
    // The window comes and goes with the pages asked for; the service stays until it is stopped.
    app.setQuitOnLastWindowClosed(false);
    TerminationSignals::quitEventLoop();
    ControlPanel panel;
    ControlPanelService service(&panel);
    QObject::connect(&service, &ControlPanelService::callFailed, [](const QString &message) { printError(message); });
    // Captures renderDirectory and panel by reference; both outlive app.exec below. A failed
    // render is printed as an error, but the page stays open and the opened line is still printed.
    QObject::connect(&service, &ControlPanelService::pageOpened, [&](const QString &method, const QString &name) {
        if (!renderDirectory.isEmpty()) {
            QString error;
            if (!PageRenderer::render(panel.window()->page(), QDir(renderDirectory).filePath(fileNameFor(name)),
                                      &error))
                printError(error);
        }
        printLine(method + QLatin1Char(' ') + CliText::quoted(name));
    });

    QString error;
    // With no bus, or with the name held by another process, the program ends with a failure
    // status before entering the loop.
    if (!service.registerService(&error))
        return fail(error);
    printLine(QStringLiteral("serving ") + ControlPanelService::ServiceName);
    return app.exec();
}
