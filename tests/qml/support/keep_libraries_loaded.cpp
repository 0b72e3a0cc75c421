// Sanitized builds only. A library the drawing tests load (a Qt plugin, or,
// were OpenGL set up, Mesa and the LLVM it compiles shaders with) may be
// unloaded at exit, and with it the globals that hold its memory: LeakSanitizer then
// reports that memory as leaked, from code it can no longer name, so that no
// suppression can match it. Libraries stay loaded until the process ends.

extern "C" int dlclose(void *)
{
    return 0;
}
