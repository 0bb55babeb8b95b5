#pragma once
// Real key presses and mouse clicks: the X server delivers them to the window as a user's keyboard
// and mouse would.

#include <string>

#include <gtkmm.h>

namespace quelvaris::testing {

// Gives the window the X input focus, as a person's click on its title would.
void enfocar(Gtk::Window& ventana);

// Gives the window the X input focus and presses the keys, in xdotool's names ("Tab", "ctrl+p",
// "space"), one after the other; returns once all have been delivered and handled.
void teclas(Gtk::Window& ventana, const std::string& secuencia);

// Types the text into whatever has the focus.
void escribir(Gtk::Window& ventana, const std::string& texto);

// Moves the pointer to the point of the window and clicks the mouse button (1 is the primary, 8
// and 9 the side buttons for back and forward).
void clic(Gtk::Window& ventana, int x, int y, int boton);

} // namespace quelvaris::testing
