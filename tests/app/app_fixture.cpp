/*
 * Test fixture for the application form. It switches QStandardPaths to test mode, records each
 * message dialog request and answers it, and builds forms with an environment whose folder dialog,
 * URL opening and restart callbacks only record their calls. Helpers read and write the settings
 * file in the fixture's config folder as UTF-8 with a byte order mark and CR LF lines, wait for
 * searches and sorts to end, read the list model's shown texts, and check the form's layout. The
 * environment's callbacks capture the fixture, so it must outlive any use of them.
 */
#include "app_fixture.h"

#include "app/app_form.h"
#include "app/result_list_model.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

AppFixture::AppFixture()
{
    // Set before any form is built, so locations taken from QStandardPaths during the test point
    // to its test folders.
    QStandardPaths::setTestModeEnabled(true);
    setMessageDialogHook([this](const MessageDialogRequest& request) {
        messages.append(request);
        // Without an answer callback a dialog returns the request's escapeResult.
        return answer ? answer(request) : request.escapeResult;
    });
}

AppFixture::~AppFixture()
{
    // Clearing the hook keeps later dialogs from calling into this destroyed fixture.
    setMessageDialogHook({});
}

AppEnvironment AppFixture::environment()
{
    AppEnvironment env;
    env.programFolder = programDir_.path();
    env.configFolder = configDir_.path();
    env.formats = platform::ProcessFormatSettings::unitedStatesEnglish();
    env.chooseFolder = [this](QWidget*, const QString& start) {
        folderDialogStarts.append(start);
        // Answers are used in order, one per dialog; once they run out the dialog returns an empty
        // text.
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    };
    env.openUrl = [this](const QUrl& url) { openedUrls.append(url); };
    env.restartProgram = [this] { ++restarts; };
    return env;
}

std::unique_ptr<TAppForm> AppFixture::newForm()
{
    return std::make_unique<TAppForm>(environment());
}

std::unique_ptr<TAppForm> AppFixture::newFormOn(const QString& folder)
{
    auto form = newForm();
    form->SelectedFolder = folder;
    form->AddMyFolder(folder);
    return form;
}

QString AppFixture::settingsPath() const
{
    return QDir(configDir_.path()).filePath(QStringLiteral("Kestrab/Tindrel/settings.ini"));
}

bool AppFixture::settingsExist() const
{
    return QFile::exists(settingsPath());
}

QByteArray AppFixture::settingsBytes() const
{
    QFile f(settingsPath());
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QStringList AppFixture::settingsLines() const
{
    QByteArray bytes = settingsBytes();
    // The byte order mark that writeSettings puts first is dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Lines are split at CR LF only; the break after the last line leaves an empty entry that is
    // removed, so "a\r\nb\r\n" gives "a", "b".
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void AppFixture::writeSettings(const QStringList& lines) const
{
    QDir().mkpath(QFileInfo(settingsPath()).path());
    QFile f(settingsPath());
    // qFatal ends the test run, since a test cannot go on without the settings it meant to write.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write settings");
    f.write("\xEF\xBB\xBF");
    for (const QString& line : lines)
        f.write(line.toUtf8() + "\r\n");
}

QString AppFixture::storedValue(const QString& key) const
{
    for (const QString& line : settingsLines()) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Keys match without regard to case and the first match wins; eq > 0 skips lines without
        // '=' or starting with it.
        if (eq > 0 && line.left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

bool waitForSearchEnd(TAppForm& form, int timeoutMs)
{
    // Beyond the search ending within the time, Button1 must read "Start" again, checked once
    // after the wait.
    return QTest::qWaitFor([&form] { return !form.searchRunning(); }, timeoutMs) &&
           form.Button1->text() == QLatin1String("Start");
}

bool waitForSortEnd(TAppForm& form, int timeoutMs)
{
    return QTest::qWaitFor([&form] { return !form.sortRunning(); }, timeoutMs);
}

QStringList shownRow(const TAppForm& form, int row)
{
    QStringList texts;
    const ResultListModel* model = form.listModel();
    // One text per column of the given row, in column order, from the model's display data.
    for (int c = 0; c < model->columnCount(); ++c)
        texts.append(model->index(row, c).data().toString());
    return texts;
}

QStringList shownNames(const TAppForm& form)
{
    QStringList names;
    const ResultListModel* model = form.listModel();
    for (int r = 0; r < model->rowCount(); ++r)
        names.append(model->index(r, 0).data().toString());
    return names;
}

namespace {

QString describe(const QWidget* control)
{
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    // A button adds its quoted text to the object name; other controls give the name followed by a
    // blank.
    return control->objectName() + QLatin1Char(' ') +
           (button ? QLatin1Char('"') + button->text() + QLatin1Char('"') : QString());
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

QString controlsNotShownWhole(const TAppForm& form)
{
    QList<const QWidget*> controls;
    QList<QRect> places;
    // findChildren visits every descendant of the central widget, however deeply nested in
    // containers.
    for (const QWidget* widget : form.centralWidget()->findChildren<QWidget*>()) {
        const bool control = qobject_cast<const QAbstractButton*>(widget) ||
                             qobject_cast<const QLineEdit*>(widget) ||
                             qobject_cast<const QAbstractItemView*>(widget);
        bool insideList = false;
        for (const QWidget* p = widget->parentWidget(); p && !insideList; p = p->parentWidget())
            insideList = qobject_cast<const QAbstractItemView*>(p) != nullptr;
        if (!control || insideList)
            continue;
        // A hidden control fails at once, naming the first one found.
        if (!widget->isVisible())
            return describe(widget) + QStringLiteral(" is hidden");
        const QRect place(widget->mapTo(&form, QPoint()), widget->size());
        QRect shown = place & form.rect();
        // The visible area is cut by every ancestor up to the form, so clipping by any container
        // fails; e.g. a button at 0,0 60x20 inside a 50-wide frame is shown only at 0,0 50x20.
        for (const QWidget* p = widget->parentWidget(); p != &form; p = p->parentWidget())
            shown &= QRect(p->mapTo(&form, QPoint()), p->size());
        // A control of zero size also fails, since it is never shown whole.
        if (place.isEmpty() || shown != place)
            return describe(widget) + QStringLiteral(" at %1 is shown only at %2")
                                          .arg(rectText(place), rectText(shown));
        const QSize least = widget->minimumSizeHint();
        // A control below its minimumSizeHint in either direction counts as cut short.
        if (widget->width() < least.width() || widget->height() < least.height())
            return describe(widget) +
                   QStringLiteral(" is %1, smaller than it needs").arg(rectText(place));
        // Each control is compared with every earlier one, so the first overlapping pair found is
        // reported.
        for (qsizetype i = 0; i < controls.size(); ++i) {
            if (places.at(i).intersects(place))
                return describe(widget) + QStringLiteral(" lies over ") + describe(controls.at(i));
        }
        controls.append(widget);
        places.append(place);
    }
    // An empty text means every control passed; a form with no controls at all is reported as a
    // failure.
    return controls.isEmpty() ? QStringLiteral("no controls") : QString();
}
