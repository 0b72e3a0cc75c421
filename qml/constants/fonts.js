// The one typeface of the interface. The constant keeps the name the screens
// know it by; its value is the family of the files shipped in fonts/ (Inter,
// SIL Open Font License), which the window loads at start.

var PROXIMA_NOVA_SOFT = "Inter";
