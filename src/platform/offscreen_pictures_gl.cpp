/*
 * Creates textures, renders draw lists into them through a temporary framebuffer, and hands these
 * functions out as callbacks. A picture is made with create_texture, filled by render_into as
 * often as needed, and released with destroy_texture. All of it needs the OpenGL context to be
 * current on the calling thread. Texture and framebuffer bindings are put back, since the
 * callbacks may run amid other drawing.
 */
#include "platform/offscreen_pictures_gl.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace corv {

namespace {

// ImTextureID is a pointer type here that carries the GL name as its value; it must not be
// dereferenced.
GLuint gl_name(ImTextureID id) { return static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(id)); }

// GL errors stay queued until read. Draining them first makes the later check report only what
// happened in between.
void clear_errors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

ImTextureID create_texture(int width, int height) {
    clear_errors();
    GLint last = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0) return nullptr;
    glBindTexture(GL_TEXTURE_2D, texture);
    // Texels map one to one onto pixels: no filtering may blur them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer reserves storage with undefined contents; render_into clears it before
    // drawing.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last));
    // Catches a refused size or exhausted memory, so a texture without storage is never handed
    // out.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        return nullptr;
    }
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
}

bool render_into(ImTextureID texture, const ImDrawList& list, ImVec2 origin, int width, int height, float ppp) {
    // Written as a negation to reject NaN as well; the scale is a divisor below.
    if (width <= 0 || height <= 0 || !(ppp > 0.0f)) return false;
    clear_errors();
    GLint last_framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &last_framebuffer);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl_name(texture), 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        GLfloat last_clear[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, last_clear);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        // glClear obeys the scissor box, so a leftover one would keep old pixels outside it.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        // Drawing with ordinary alpha blending onto transparent black is what leaves premultiplied
        // colours in the texture.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(last_clear[0], last_clear[1], last_clear[2], last_clear[3]);
        if (scissor) glEnable(GL_SCISSOR_TEST);

        ImDrawData data;
        // The draw data wants a non-const pointer; the list is only borrowed for this call.
        ImDrawList* lists[1] = {const_cast<ImDrawList*>(&list)};
        data.Valid = true;
        data.CmdLists = lists;
        data.CmdListsCount = 1;
        data.TotalVtxCount = list.VtxBuffer.Size;
        data.TotalIdxCount = list.IdxBuffer.Size;
        data.DisplayPos = origin;
        // The renderer truncates size × scale to whole pixels.
        float w = static_cast<float>(width) / ppp, h = static_cast<float>(height) / ppp;
        while (static_cast<int>(w * ppp) < width) w = std::nextafter(w, INFINITY);
        while (static_cast<int>(h * ppp) < height) h = std::nextafter(h, INFINITY);
        // A width of 301 at scale 2 gives 150.5 points, which multiplies back to 301. Where
        // rounding lands just below, the loops nudge the size up so the last column or row isn't
        // lost.
        data.DisplaySize = ImVec2(w, h);
        data.FramebufferScale = ImVec2(ppp, ppp);
        ImGui_ImplOpenGL3_RenderDrawData(&data);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(last_framebuffer));
    glDeleteFramebuffers(1, &framebuffer);
    // Errors raised inside the toolkit's renderer count as failure too.
    return complete && glGetError() == GL_NO_ERROR;
}

void destroy_texture(ImTextureID id) {
    const GLuint texture = gl_name(id);
    if (texture != 0) glDeleteTextures(1, &texture);
}

void premultiplied_blend(const ImDrawList*, const ImDrawCmd*) {
    // The source factor is one because alpha is already multiplied in: full red at alpha 0.5 is
    // stored as 0.5, and GL_SRC_ALPHA would darken it to 0.25.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

OffscreenPictures gl_offscreen_pictures() {
    // Stays 0 if the query fails, which makes usable() false.
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    OffscreenPictures p;
    p.create = create_texture;
    p.render = render_into;
    p.destroy = destroy_texture;
    p.premultiplied_blend = premultiplied_blend;
    // Large enough for a canvas with room to pan on any screen.
    p.max_size = std::min<int>(max, 8192);
    return p;
}

}  // namespace corv
