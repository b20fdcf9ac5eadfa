/*
 * The constructor alone builds the demo canton program's window, top to bottom: a heading, a form
 * of what the file name told it, the command line with its arguments, a note and a close button.
 * Without an identity, the title and heading fall back to the bare file name and the canton rows
 * are left out. Widgets are created with new and handed to layouts, which parent them to the
 * window.
 */
#include "CantonWindow.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DemoInstallation.h"

namespace kv::demo {
namespace {

QString Quoted(const QString& text) {
    // Empty text is quoted too, so an empty argument still shows as "" in the rebuilt line. Only a
    // blank triggers quoting; tabs do not.
    return text.contains(u' ') || text.isEmpty() ? u'"' + text + u'"' : text;
}

QLabel* SelectableLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

}  // namespace

CantonWindow::CantonWindow(const QString& programPath,
                           const std::optional<CantonIdentity>& identity,
                           const QStringList& arguments) {
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel;
    QFont headingFont = heading->font();
    // Scales the default font by 1.6: 9 pt becomes 14.4 pt.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.6);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto* form = new QFormLayout;
    if (identity) {
        const QString canton = CantonName(identity->canton);
        // Any mode other than 'J' is shown as natural persons.
        const QString persons = identity->mode == u'J' ? QStringLiteral("Juristische Personen")
                                                       : QStringLiteral("Natürliche Personen");
        setWindowTitle(
            QStringLiteral("Kuvero %1 %2 (Demo)").arg(canton, QString::number(identity->taxYear)));
        heading->setText(QStringLiteral("Kuvero %1").arg(canton));
        form->addRow(QStringLiteral("Kanton:"),
                     SelectableLabel(QStringLiteral("%1 (%2)").arg(canton, identity->canton)));
        // The program year is taxYear + 1, undoing the - 1 of parsing: TAXNZH25 shows 2024
        // (Programmjahr 2025).
        form->addRow(QStringLiteral("Steuerjahr:"),
                     SelectableLabel(QStringLiteral("%1 (Programmjahr %2)")
                                         .arg(identity->taxYear)
                                         .arg(identity->taxYear + 1)));
        form->addRow(QStringLiteral("Steuerpflichtige:"),
                     SelectableLabel(persons + QStringLiteral(" (") + identity->mode + u')'));
    } else {
        setWindowTitle(QFileInfo(programPath).fileName() + QStringLiteral(" (Demo)"));
        heading->setText(QFileInfo(programPath).fileName());
    }
    form->addRow(QStringLiteral("Programm:"), SelectableLabel(programPath));
    layout->addLayout(form);

    layout->addWidget(new QLabel(QStringLiteral("Befehlszeile:")));
    // The start program hands over the Windows command line as it built it; without it (a
    // start from a shell) the line is put together from the arguments.
    QString commandLine = qEnvironmentVariable("KUVERO_COMMAND_LINE");
    // An empty KUVERO_COMMAND_LINE counts as unset.
    if (commandLine.isEmpty()) {
        QStringList parts{Quoted(programPath)};
        for (const QString& argument : arguments) {
            parts << Quoted(argument);
        }
        commandLine = parts.join(u' ');
    }
    QString argumentList;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Arguments are numbered from 1 and bracketed, so empty or blank-padded ones stay visible,
        // as in 'Argument 1: [ a ]'. Each entry begins with a newline, which together with the
        // '\n' below leaves a blank line after the command line.
        argumentList +=
            QStringLiteral("\nArgument %1: [%2]").arg(QString::number(i + 1), arguments[i]);
    }
    auto* commandView = new QPlainTextEdit(commandLine + u'\n' + argumentList);
    commandView->setReadOnly(true);
    commandView->setMinimumHeight(110);
    layout->addWidget(commandView);

    auto* note = new QLabel(QStringLiteral(
        "Dies ist ein Programm der Demo-Installation. An seiner Stelle öffnet das echte "
        "Kantonsprogramm die Steuererklärung."));
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* buttons = new QDialogButtonBox;
    QPushButton* close =
        buttons->addButton(QStringLiteral("Schliessen"), QDialogButtonBox::AcceptRole);
    // Closing ends the event loop in main, since this is the only window it shows.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(buttons);
    resize(560, 360);
}

}  // namespace kv::demo
