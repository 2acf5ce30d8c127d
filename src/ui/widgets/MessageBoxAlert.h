#pragma once

// Installs the application's alert presenter: a modal message box with one "OK" button,
// the title as its main text and the message as its informative text.
void installMessageBoxAlerts();
