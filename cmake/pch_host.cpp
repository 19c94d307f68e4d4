// The one source of a precompiled-header host target (cmake/kav.cmake): the
// target exists to compile its header set once for the targets that reuse it.
