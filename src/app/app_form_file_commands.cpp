#include "app/app_form.h"

// Commands on the files and folders behind the selected rows.

void TAppForm::Open1Click() {}

void TAppForm::ListView1DblClick()
{
    Open1Click();
}

void TAppForm::Rename1Click() {}

void TAppForm::OpenwithExplorer1Click() {}

void TAppForm::SendtoRecycleBin1Click() {}

void TAppForm::DeleteFile1Click() {}

void TAppForm::PopupMenu1Popup() {}
