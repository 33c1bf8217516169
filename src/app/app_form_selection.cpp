#include "app/app_form.h"

// Selection, find and remove from list.

void TAppForm::SelectAll1Click() {}

void TAppForm::Selectnone1Click() {}

void TAppForm::InvertSelection1Click() {}

void TAppForm::Find1Click() {}

void TAppForm::DeletefromList1Click() {}
