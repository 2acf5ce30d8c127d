#pragma once

// Installs the application's alert presenters: a modal message box with one "OK" button, the
// title as its main text and the message as its informative text; the check-box alert adds its
// check box under the text.
void installMessageBoxAlerts();
