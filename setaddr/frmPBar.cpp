/*
 * Builds a fixed-size tool window in twips holding a progress bar with maximum 10 and value 10,
 * and centres it on screen the first time it is shown.
 */
#include "frmPBar.h"

#include "FormGeometry.h"
#include "FormTexts.h"
#include "PBarControl.h"

frmPBar::frmPBar(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmPBar"));
    FormTexts::FitTextsOf(this);
    setWindowTitle(QStringLiteral("SetAddKX380 - Connection  incoming..."));
    setFixedSize(Twips(3135), Twips(495));

    PBar = new PBarControl(this);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setGeometry(TwipsRect(150, 120, 2850, 285));
    PBar->SetMax(10);
    PBar->SetValue(10);
}

void frmPBar::showEvent(QShowEvent *event)
{
    // Later shows leave the window where it is.
    if (!placed) {
        placed = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(event);
}
