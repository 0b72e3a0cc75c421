// Stacking orders for the z property of items.

// Normal stacking; a tour target goes back to it after its step.
var DEFAULT = 0;
// Veils: the loading veil of a button, the dimming veil of a tour step.
var OVERLAY = 100;
// What must stay visible above a veil.
var ABOVE_OVERLAY = 150;
