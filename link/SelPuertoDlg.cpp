/*
 * A dialog that chooses the serial port. It lists the numbered COM ports the resolver says exist,
 * keeping each one's device path as item data and tooltip. It preselects the port stored under
 * SerialPort in the Ormi profile section. A label shows the chosen item's path, and a note appears
 * only when no port exists. OK writes the chosen port number back; Cancel leaves the profile as it
 * was.
 */
#include "link/SelPuertoDlg.h"

#include "fw/Application.h"
#include "fw/DialogFit.h"
#include "fw/Profile.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString OrmiSection = QStringLiteral("Ormi");
const QString PortValue = QStringLiteral("SerialPort");
QString text(int controlId = fw::TextKey::NoControl)
{
    return fw::Application::get().strings().text(fw::TextKey::dialog(SelPuertoDlg::TemplateId, controlId));
}
} // namespace

SelPuertoDlg::SelPuertoDlg(QWidget* parent)
    : SelPuertoDlg(fw::Application::get().profile(), PortResolver(fw::Application::get().profile()), parent)
{
}

SelPuertoDlg::SelPuertoDlg(fw::Profile& profile, const PortResolver& resolver, QWidget* parent)
    : QDialog(parent)
    , m_profile(profile)
    , m_resolver(resolver)
    , m_portText(QStringLiteral("COM%1").arg(profile.GetInt(OrmiSection, PortValue, 1)))
    , m_ports(new QComboBox(this))
    , m_device(new QLabel(this))
    , m_noPort(new QLabel(text(NoPortNote), this))
{
    setWindowTitle(text());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* label = new QLabel(text(PortLabel), this);
    label->setBuddy(m_ports);
    m_ports->setMinimumContentsLength(8);
    m_ports->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_device->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_device->setForegroundRole(QPalette::PlaceholderText);
    m_device->setMinimumWidth(120);
    m_noPort->setWordWrap(true);
    // Connected before the list is filled, so each index change while filling updates the path
    // label.
    connect(m_ports, &QComboBox::currentIndexChanged, this, &SelPuertoDlg::showDevice);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(text(OkId), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(text(CancelId), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &SelPuertoDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* choice = new QGridLayout;
    choice->addWidget(label, 0, 0);
    choice->addWidget(m_ports, 0, 1);
    choice->addWidget(m_device, 1, 1);
    choice->addWidget(m_noPort, 2, 0, 1, 2);
    choice->setColumnStretch(1, 1);
    choice->setRowStretch(3, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(choice, 1);
    layout->addWidget(buttons);
    fw::DialogFit::fitCaption(*this, *m_device);
    m_ports->setFocus();

    LlenaPuertos();
}

void SelPuertoDlg::LlenaPuertos()
{
    m_ports->clear();
    for (int n = FirstPort; n <= LastPort; ++n) {
        const QString name = QStringLiteral("COM%1").arg(n);
        if (!m_resolver.exists(name))
            continue;
        const QString path = m_resolver.devicePath(name);
        m_ports->addItem(name, path);
        m_ports->setItemData(m_ports->count() - 1, path, Qt::ToolTipRole);
    }
    // Exact, case-sensitive match; without a match the first port is taken, and an empty list
    // leaves no choice (-1).
    const int chosen = m_ports->findText(m_portText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_ports->setCurrentIndex(chosen >= 0 ? chosen : (m_ports->count() > 0 ? 0 : -1));
    // Called directly, because setCurrentIndex emits nothing when the index does not change.
    showDevice(m_ports->currentIndex());
    // An empty list alone would not say why.
    m_noPort->setHidden(m_ports->count() > 0);
}

QString SelPuertoDlg::devicePathShown() const { return m_device->text(); }

// An empty string while the note is hidden.
QString SelPuertoDlg::noPortNoteShown() const { return m_noPort->isHidden() ? QString() : m_noPort->text(); }

void SelPuertoDlg::accept()
{
    // The choice is stored before QDialog::accept closes the dialog, and only on OK.
    m_portText = m_ports->currentText();
    m_profile.WriteInt(OrmiSection, PortValue, PortResolver::portNumber(m_portText));
    QDialog::accept();
}

void SelPuertoDlg::showDevice(int index)
{
    // Index -1, an empty list, clears the label.
    m_device->setText(index >= 0 ? m_ports->itemData(index).toString() : QString());
}
