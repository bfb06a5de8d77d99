/*
 * Ties one document to its frame window. The constructor finds the frame's actions by the command
 * id in their data, connects the file commands and the recent-file entries, and filters close
 * requests on the frame and on its native window. Every path that replaces or drops the document
 * (New, Open, a recent entry, a close) first goes through SaveModified, which may save through
 * DoSave. Opening and saving both pass SystemFileName::accept and then refresh the recent menu and
 * the title. m_asking is true while the question is open, and eventFilter uses it to turn away a
 * second close request.
 */
#include "fw/SingleDocTemplate.h"

#include "fw/Application.h"
#include "fw/Document.h"
#include "fw/FileNamePrompt.h"
#include "fw/MessageBoxes.h"
#include "fw/ProgramWide.h"
#include "fw/RecentFileList.h"
#include "fw/SystemFileName.h"
#include "fw/WaitUi.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QWindow>

namespace fw {

namespace {

QString text(int id) { return Application::get().strings().text(id); }

// A name shown in a menu: '&' marks the mnemonic there.
QString menuEscaped(QString name) { return name.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

SingleDocTemplate::SingleDocTemplate(const DocTemplateStrings& strings, Document& document, QMainWindow& frame,
                                     RecentFileList& recentFiles)
    : m_strings(strings)
    , m_document(&document)
    , m_frame(&frame)
    , m_recentFiles(&recentFiles)
{
    connectCommand(FileNewCommand, [this] { OnFileNew(); });
    connectCommand(FileOpenCommand, [this] { OnFileOpen(); });
    connectCommand(FileSaveCommand, [this] { OnFileSave(); });
    connectCommand(FileSaveAsCommand, [this] { OnFileSaveAs(); });
    createRecentFileActions();
    // The frame's native window may not exist yet; the Show event seen here later installs this
    // filter on it too.
    m_frame->installEventFilter(this);
    // Runs after the entries exist, so the menu shows the list from the start, or the greyed
    // placeholder when the list is empty.
    UpdateRecentFileMenu();
}

void SingleDocTemplate::OnFileNew()
{
    if (SaveModified())
        NewDocument();
}

void SingleDocTemplate::OnFileOpen()
{
    if (!SaveModified())
        return;
    FileNameRequest request;
    request.mode = FileNameRequest::Mode::Open;
    request.caption = text(OpenCaptionText);
    request.filters = QStringList{m_strings.filterName, text(AllFilesFilterText)};
    const std::optional<QString> path = ProgramWide<FileNamePrompt>::get().ask(request);
    if (path)
        OpenDocumentFile(*path);
}

bool SingleDocTemplate::OnFileSave() { return DoSave(m_document->pathName()); }

bool SingleDocTemplate::OnFileSaveAs() { return DoSave(QString()); }

void SingleDocTemplate::OnOpenRecentFile(int index)
{
    // The range is checked before SaveModified, so an index past the list's end neither asks nor
    // opens.
    if (index < 0 || index >= m_recentFiles->files().size() || !SaveModified())
        return;
    if (!OpenDocumentFile(m_recentFiles->files().at(index))) {
        // A file that fails to open leaves the list, and the menu is rebuilt from what is left.
        m_recentFiles->Remove(index);
        UpdateRecentFileMenu();
    }
}

bool SingleDocTemplate::SaveModified()
{
    if (!m_document->isModified())
        return true;
    // m_asking stays true through the question and through any save that Yes starts, including its
    // Save As dialog, and is restored on every return.
    const QScopedValueRollback asking(m_asking, true);
    Message question;
    question.kind = MessageKind::Framework;
    question.text = Application::get().strings().format(AskToSaveText, {displayTitle()});
    question.caption = Application::get().name();
    question.buttons = MessageButtons::YesNoCancel;
    question.icon = MessageIcon::Warning;
    question.defaultAnswer = MessageAnswer::Yes;
    switch (Application::get().messages().show(question)) {
    // A cancelled or failed save gives false, so the caller does not replace the document or close
    // the window.
    case MessageAnswer::Yes: return OnFileSave();
    case MessageAnswer::No: return true;
    // Ok is not one of YesNoCancel's answers and is treated as Cancel.
    case MessageAnswer::Cancel:
    case MessageAnswer::Ok: break;
    }
    return false;
}

bool SingleDocTemplate::DoSave(const QString& path)
{
    QString name = path;
    if (name.isEmpty()) {
        FileNameRequest request;
        request.mode = FileNameRequest::Mode::Save;
        request.caption = text(SaveAsCaptionText);
        request.proposedName = proposedName();
        request.filters = QStringList{m_strings.filterName, text(AllFilesFilterText)};
        const std::optional<QString> chosen = ProgramWide<FileNamePrompt>::get().ask(request);
        if (!chosen || chosen->isEmpty())
            return false;
        name = *chosen;
        // The extension is added only when the typed name has none: with filterExt ".abc", "notes"
        // becomes "notes.abc" and "notes.txt" stays as it is.
        if (QFileInfo(name).suffix().isEmpty() && !m_strings.filterExt.isEmpty())
            name += m_strings.filterExt;
    }
    // A name that may stand for another file is refused before anything is written.
    if (!SystemFileName::accept(name))
        return false;
    const bool saved = m_document->saveDocument(name);
    if (saved)
        m_recentFiles->Add(name);
    // The menu and title are refreshed whether or not the save succeeded.
    UpdateRecentFileMenu();
    UpdateFrameTitle();
    return saved;
}

bool SingleDocTemplate::OpenDocumentFile(const QString& path)
{
    // A name that may stand for another file opens nothing; the document stays as it was.
    const bool opened = SystemFileName::accept(path) && m_document->openDocument(path);
    if (opened)
        m_recentFiles->Add(path);
    UpdateRecentFileMenu();
    UpdateFrameTitle();
    return opened;
}

void SingleDocTemplate::NewDocument()
{
    m_document->newDocument();
    m_document->setTitle(text(UntitledText));
    UpdateFrameTitle();
}

SingleDocTemplate::ShellResult SingleDocTemplate::ProcessShellCommand(const CommandLineInfo& info)
{
    using Command = CommandLineInfo::ShellCommand;
    // A new document needs no file; every other command does.
    if (info.shellCommand == Command::FileNew) {
        NewDocument();
        return ShellResult::Run;
    }
    if (info.fileName.isEmpty()) {
        MessageBoxes::box(text(PrintNeedsFileText), MessageButtons::Ok, MessageIcon::Warning);
        return ShellResult::Failed;
    }
    // "/pt" names its printer: without one it would print on another.
    if (info.shellCommand == Command::FilePrintTo && info.printerName.isEmpty()) {
        MessageBoxes::box(text(PrintNeedsPrinterText), MessageButtons::Ok, MessageIcon::Warning);
        return ShellResult::Failed;
    }
    // A file that fails to open is never printed.
    if (!OpenDocumentFile(info.fileName))
        return ShellResult::Failed;
    if (info.shellCommand == Command::FileOpen)
        return ShellResult::Run;
    // Every command that reaches here takes the print path. It is Done only when a DirectPrint was
    // set and it reports that it printed.
    return m_directPrint && m_directPrint(info.printerName) ? ShellResult::Done : ShellResult::Failed;
}

QString SingleDocTemplate::frameTitle() const { return displayTitle() + QStringLiteral(" - ") + m_strings.windowTitle; }

void SingleDocTemplate::UpdateFrameTitle() { m_frame->setWindowTitle(frameTitle()); }

void SingleDocTemplate::UpdateRecentFileMenu()
{
    const QStringList& files = m_recentFiles->files();
    const QString folder = QDir::currentPath();
    for (int i = 0; i < m_recentActions.size(); ++i) {
        QAction* entry = m_recentActions.at(i);
        if (i < files.size()) {
            // Example: when entry 2's display name is "a&b.txt", the text is "&3 a&&b.txt", shown
            // as "3 a&b.txt" with 3 as its mnemonic.
            entry->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(menuEscaped(m_recentFiles->GetDisplayName(i, folder))));
            entry->setStatusTip(QDir::toNativeSeparators(files.at(i)));
            entry->setEnabled(true);
            entry->setVisible(true);
            continue;
        }
        // With no recent file the first entry stays, greyed, with the menu's own text.
        const bool placeholder = i == 0;
        entry->setText(placeholder ? m_emptyRecentText : QString());
        entry->setStatusTip(placeholder ? text(FileMruFirstCommand) : QString());
        entry->setEnabled(false);
        entry->setVisible(placeholder);
    }
}

bool SingleDocTemplate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && event->type() == QEvent::Show) {
        // Requests of the window system (the title bar, Alt+F4) reach the frame's window first.
        if (QWindow* window = m_frame->windowHandle())
            window->installEventFilter(this);
    }
    if (event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    // A close from the window system is turned away only while the question is open. Otherwise it
    // goes on to the frame, where the checks below decide.
    if (watched == m_frame->windowHandle()) {
        // Qt closes a window whose close is under way without asking it again: a request that
        // comes while the question is open (a held or repeated Alt+F4) would close the window
        // whatever the answer.
        if (!m_asking)
            return false;
        event->ignore();
        return true;
    }
    if (watched != m_frame)
        return QObject::eventFilter(watched, event);
    // A window already closed was answered for: a request queued behind the one that closed
    // it does not ask again.
    if (!m_frame->isVisible())
        return false;
    // The window stays while a transfer runs or settles, which pumps its events.
    if (m_asking || WaitUi::transferRunning() || !SaveModified()) {
        event->ignore();
        return true;
    }
    return false;
}

QAction* SingleDocTemplate::frameAction(int commandId) const
{
    // This searches every action the frame owns at any depth; the first with that id wins, and
    // nullptr makes the callers skip the command.
    for (QAction* action : m_frame->findChildren<QAction*>()) {
        if (action->data().toInt() == commandId)
            return action;
    }
    return nullptr;
}

void SingleDocTemplate::connectCommand(int commandId, const std::function<void()>& handler)
{
    QAction* action = frameAction(commandId);
    if (!action)
        return;
    // The transfer check runs at each trigger, not at connect time.
    connect(action, &QAction::triggered, this, [handler] {
        // No file command replaces or saves the document while a transfer runs or settles.
        if (!WaitUi::transferRunning())
            handler();
    });
    // Only actions with a handler are enabled; the others keep the state they had.
    action->setEnabled(true);
}

void SingleDocTemplate::createRecentFileActions()
{
    QAction* first = frameAction(FileMruFirstCommand);
    if (!first)
        return;
    // The first entry's own text is kept as the placeholder for an empty list.
    m_emptyRecentText = first->text();
    m_recentActions.append(first);
    QMenu* menu = nullptr;
    for (QObject* owner : first->associatedObjects()) {
        if ((menu = qobject_cast<QMenu*>(owner)))
            break;
    }
    const QList<QAction*> menuActions = menu ? menu->actions() : QList<QAction*>();
    const qsizetype firstAt = menuActions.indexOf(first);
    // Each new entry goes in before the action that followed the first one, so the entries stay in
    // order right after it. Past the menu's end, value() gives nullptr and insertAction appends.
    QAction* before = firstAt >= 0 ? menuActions.value(firstAt + 1) : nullptr;
    for (int i = 1; i < RecentFileCount; ++i) {
        auto* entry = new QAction(m_frame);
        entry->setData(FileMruFirstCommand + i);
        // Without a menu the entries exist only in m_recentActions and are never shown.
        if (menu)
            menu->insertAction(before, entry);
        m_recentActions.append(entry);
    }
    for (int i = 0; i < m_recentActions.size(); ++i)
        connect(m_recentActions.at(i), &QAction::triggered, this, [this, i] {
            if (!WaitUi::transferRunning())
                OnOpenRecentFile(i);
        });
}

QString SingleDocTemplate::displayTitle() const
{
    const QString title = m_document->title();
    return title.isEmpty() ? text(UntitledText) : title;
}

QString SingleDocTemplate::proposedName() const
{
    if (!m_document->pathName().isEmpty())
        return m_document->pathName();
    QString name = displayTitle();
    // Characters that cannot stand in a file name end the proposal.
    const qsizetype bad = name.indexOf(QRegularExpression(QStringLiteral("[/\\\\:]")));
    if (bad >= 0)
        name.truncate(bad);
    return name + m_strings.filterExt;
}

} // namespace fw
