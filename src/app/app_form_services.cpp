// The main window's commands of the vendor services: feedback and the
// start-up update check.
#include "app/app_form.h"

#include "services/feedback_form.h"
#include "services/update_notifier.h"

#include <QTimer>

void TAppForm::SendFeedback1Click()
{
    TFeedbackForm form(identity, this);
    form.exec();
}

void TAppForm::TimerCheckerTimer()
{
    if (updates_->TimerCheckerTimer())
        TimerChecker->stop();
}

void TAppForm::UpdateNotifications1Click()
{
    updates_->UpdateNotifications1Click();
}
