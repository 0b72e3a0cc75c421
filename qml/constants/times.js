// Delays and periods of the interface, in milliseconds.

// Wait after the main or the configuration screen opens before the tour
// invitation is considered, so that leaving the screen at once cancels it.
var TOUR_DELAY = 200;
// Period of the main screen's folder checks: 30 minutes.
var CHECK_FOLDER_PERMISSION_INTERVAL = 1800000;
// How long the splash screen stays before it routes.
var SPLASH_SCREEN_DELAY = 1500;
// Period of the window's activity event: 5 minutes.
var APP_ACTIVITY_GA_EVENT_INTERVAL = 300000;
