// The viewer channel of the logger: it speaks only to a socket of this user.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/Logger.h"

namespace {

// A listening socket at `ruta`; -1 when it cannot be made.
int Escuchar(const std::string& ruta) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un dir{};
  dir.sun_family = AF_UNIX;
  std::memcpy(dir.sun_path, ruta.c_str(), ruta.size() + 1);
  unlink(ruta.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// True when a connection waits on the listening socket.
bool HayConexion(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const int c = accept(fd, nullptr, nullptr);
  if (c >= 0) close(c);
  return c >= 0;
}

// True when a connection came to the listening socket and sent a byte.
bool RecibioAlgo(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const int c = accept(fd, nullptr, nullptr);
  if (c < 0) return false;
  char b;
  const bool algo = recv(c, &b, 1, MSG_DONTWAIT) > 0;
  close(c);
  return algo;
}

TEST(CanalVisor, SoloHablaConUnSocketDeEsteUsuario) {
  // A short folder of its own that another user may enter, as /tmp is.
  char plantilla[] = "/tmp/kestrova-visor-XXXXXX";
  ASSERT_NE(mkdtemp(plantilla), nullptr);
  const std::string carpeta = plantilla;
  struct Borrar {
    std::string c;
    ~Borrar() { std::filesystem::remove_all(c); }
  } borrar{carpeta};
  const std::string ruta = carpeta + "/visor.sock";
  const int mio = Escuchar(ruta);
  ASSERT_GE(mio, 0);
  {
    TIPCChannel canal(ruta);
    EXPECT_TRUE(canal.Conectado());
    EXPECT_TRUE(HayConexion(mio));
  }
  if (geteuid() != 0) {
    close(mio);
    GTEST_SKIP() << "another user's socket needs root to be made";
  }
  // The same socket handed to another user: refused, nothing reaches it.
  ASSERT_EQ(chown(ruta.c_str(), 65534, 65534), 0);
  {
    TIPCChannel canal(ruta);
    EXPECT_FALSE(canal.Conectado());
    canal.Deliver(TLogMessage{});
    EXPECT_FALSE(HayConexion(mio));
  }
  close(mio);
  // A socket file of this user whose listener runs as another one.
  ASSERT_EQ(chmod(carpeta.c_str(), 0777), 0);
  int listo[2], fin[2];
  ASSERT_EQ(pipe(listo), 0);
  ASSERT_EQ(pipe(fin), 0);
  const pid_t hijo = fork();
  if (hijo == 0) {
    close(listo[0]);
    close(fin[1]);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const int ajeno = Escuchar(ruta);
    if (ajeno < 0 || write(listo[1], "s", 1) != 1) _exit(3);
    char c;
    while (read(fin[0], &c, 1) > 0) {
    }
    _exit(RecibioAlgo(ajeno) ? 1 : 0);
  }
  close(listo[1]);
  close(fin[0]);
  char c = 0;
  ASSERT_EQ(read(listo[0], &c, 1), 1);
  ASSERT_EQ(chown(ruta.c_str(), 0, 0), 0);
  {
    TIPCChannel canal(ruta);
    EXPECT_FALSE(canal.Conectado());
    TLogMessage m;
    m.MsgText = "Cliente: Juan Pérez";
    canal.Deliver(m);
  }
  close(fin[1]);
  int estado = -1;
  ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
  ASSERT_TRUE(WIFEXITED(estado));
  EXPECT_EQ(WEXITSTATUS(estado), 0) << "the other user's listener received bytes";
  close(listo[0]);
}

}  // namespace
