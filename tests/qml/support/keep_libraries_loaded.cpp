// Sanitized builds only. The OpenGL driver the drawing tests load (Mesa, and
// the LLVM it compiles shaders with) is unloaded when the display closes at
// exit, and with it the globals that hold its memory: LeakSanitizer then
// reports that memory as leaked, from code it can no longer name, so that no
// suppression can match it. Libraries stay loaded until the process ends.

extern "C" int dlclose(void *)
{
    return 0;
}
