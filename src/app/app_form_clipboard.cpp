#include "app/app_form.h"

// Clipboard commands on the selected rows.

void TAppForm::Copytoclipboard1Click() {}

void TAppForm::CopytoClipboard2Click() {}

void TAppForm::CopytoClipboardIncludePaths1Click() {}
