/*
 * Asks which applications a list should cover: a locality, a range of first letters and, if the
 * caller wants it, a period text. The caller runs alegeSelectia(), which refills the boxes and
 * blocks until the dialog closes, and after a true result reads selection(), which takes the
 * values straight from the boxes. The period is carried from one use to the next through the
 * settings: choose() writes it and the next alegeSelectia() that asks for a period reads it back.
 */
#include "gui/reports/ApplicationSelectionDialog.h"
#include "gui/widgets/EnterMovesFocus.h"

#include "core/Settings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ApplicationSelectionDialog::ApplicationSelectionDialog(Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_settings(settings),
      m_locality(new QComboBox(this)), m_firstLetter(new QComboBox(this)), m_lastLetter(new QComboBox(this)),
      m_periodPanel(new QWidget(this)), m_period(new QLineEdit(m_periodPanel)),
      m_chooseButton(new QPushButton(QStringLiteral("&Am ales"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Renunt"), this))
{
    setObjectName(QStringLiteral("TTipStatF"));
    setWindowTitle(QStringLiteral("Selectare cereri"));
    m_locality->setObjectName(QStringLiteral("Localit"));
    m_firstLetter->setObjectName(QStringLiteral("Lit1"));
    m_lastLetter->setObjectName(QStringLiteral("Lit2"));
    m_periodPanel->setObjectName(QStringLiteral("Stat1"));
    m_period->setObjectName(QStringLiteral("PerioadaS"));
    m_chooseButton->setObjectName(QStringLiteral("BitBtn1"));
    m_cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    m_firstLetter->addItems(ApplicationSelection::letters());
    m_lastLetter->addItems(ApplicationSelection::letters());
    // Enter in the last letter box confirms the dialog, as the button does; in the other three
    // boxes it moves the focus on.
    EnterMovesFocus::install(this, {m_locality, m_firstLetter, m_period})->onEnter(m_lastLetter, [this] { choose(); });
    m_chooseButton->setDefault(true);
    // The period panel is above the rest: its box comes first.
    const QList<QWidget*> order{m_period, m_locality, m_firstLetter, m_lastLetter, m_chooseButton, m_cancelButton};
    // Links each box to the one before it, hence the start at 1: six widgets take five calls.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    connect(m_chooseButton, &QPushButton::clicked, this, &ApplicationSelectionDialog::choose);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* periodLayout = new QHBoxLayout(m_periodPanel);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    periodLayout->addWidget(new QLabel(QStringLiteral("Stat de plata pe luna"), m_periodPanel));
    periodLayout->addWidget(m_period, 1);
    // Hidden until alegeSelectia() is asked for a period.
    m_periodPanel->hide();

    auto* letters = new QHBoxLayout;
    letters->addWidget(new QLabel(QStringLiteral("incepand cu litera"), this));
    letters->addWidget(m_firstLetter);
    letters->addSpacing(12);
    letters->addWidget(new QLabel(QStringLiteral("terminand cu"), this));
    letters->addWidget(m_lastLetter);
    letters->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_chooseButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_periodPanel);
    layout->addWidget(new QLabel(QStringLiteral("Doar pentru beneficiarii din Localitatea:"), this));
    layout->addWidget(m_locality);
    layout->addSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("Nume beneficiarii a caror nume incepe cu:"), this));
    layout->addLayout(letters);
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

bool ApplicationSelectionDialog::alegeSelectia(const QStringList& localities, bool withPeriod)
{
    m_locality->clear();
    // The first entry must be the one for all localities, since selection() reads index 0 as no
    // limit. An empty list gets that entry here.
    m_locality->addItems(localities.isEmpty() ? QStringList{ApplicationSelection::allLocalities()} : localities);
    m_locality->setCurrentIndex(0);
    // Each opening starts again from the full range A to Z, whatever was chosen before.
    m_firstLetter->setCurrentText(QStringLiteral("A"));
    m_lastLetter->setCurrentText(QStringLiteral("Z"));
    m_withPeriod = withPeriod;
    m_periodPanel->setVisible(withPeriod);
    // Begins with the text that choose() last stored under this key.
    if (withPeriod)
        m_period->setText(m_settings.readSetting(QStringLiteral("CONST"), QStringLiteral("PERSTAT")));
    (withPeriod ? static_cast<QWidget*>(m_period) : static_cast<QWidget*>(m_locality))->setFocus();
    // Comes after the panel is shown or hidden, so the window fits either form.
    adjustSize();
    const bool chosen = exec() == QDialog::Accepted;
    // Only the panel is hidden; m_withPeriod stays set, because selection() is called after this
    // and still needs it.
    m_periodPanel->hide();
    return chosen;
}

ApplicationSelection ApplicationSelectionDialog::selection() const
{
    ApplicationSelection s;
    // Index 0, the entry for all, and -1, an empty box, both give an empty locality.
    s.locality = m_locality->currentIndex() <= 0 ? QString() : m_locality->currentText();
    // Only the first character of the entry counts. The test for empty text is needed because
    // at(0) requires at least one character.
    s.firstLetter = m_firstLetter->currentText().isEmpty() ? QLatin1Char('A') : m_firstLetter->currentText().at(0);
    s.lastLetter = m_lastLetter->currentText().isEmpty() ? QLatin1Char('Z') : m_lastLetter->currentText().at(0);
    s.periodText = m_withPeriod ? m_period->text().trimmed() : QString();
    return s;
}

void ApplicationSelectionDialog::choose()
{
    // Without a period the box may still hold text from an earlier use, which must not be written
    // over the stored one.
    if (m_withPeriod) {
        // A period that cannot be kept is still used for this list.
        (void)m_settings.writeSetting(QStringLiteral("CONST"), QStringLiteral("PERSTAT"), m_period->text().trimmed());
    }
    accept();
}
